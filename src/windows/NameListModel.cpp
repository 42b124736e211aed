#include "windows/NameListModel.h"

void NameListModel::setNames(const QStringList &names)
{
    beginResetModel();
    qsizetype length = 0;
    for (const QString &name : names)
        length += name.size();
    QString text;
    text.reserve(length);
    QList<qsizetype> ends;
    ends.reserve(names.size());
    for (const QString &name : names) {
        text += name;
        ends.append(text.size());
    }
    m_text = std::move(text);
    m_ends = std::move(ends);
    endResetModel();
}

int NameListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_ends.size());
}

QVariant NameListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_ends.size() ||
        (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    return name(index.row()).toString();
}

QModelIndexList NameListModel::match(const QModelIndex &start, int role, const QVariant &value,
                                     int hits, Qt::MatchFlags flags) const
{
    // How QComboBox looks for the typed text whenever editing ends; compared in place, the
    // names need no string each.
    const Qt::MatchFlags kind = flags & ~(Qt::MatchCaseSensitive | Qt::MatchWrap);
    if (kind != Qt::MatchFixedString || (role != Qt::DisplayRole && role != Qt::EditRole) ||
        !start.isValid() || start.model() != this || value.typeId() != QMetaType::QString)
        return QAbstractListModel::match(start, role, value, hits, flags);
    const QString wanted = value.toString();
    const Qt::CaseSensitivity cs =
        flags & Qt::MatchCaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    const int rows = rowCount();
    const int count = flags & Qt::MatchWrap ? rows : rows - start.row();
    QModelIndexList found;
    for (int i = 0; i < count && (hits < 0 || found.size() < hits); ++i) {
        const int row = (start.row() + i) % rows;
        if (name(row).compare(wanted, cs) == 0)
            found.append(index(row));
    }
    return found;
}

QStringView NameListModel::name(int row) const
{
    const qsizetype start = row == 0 ? 0 : m_ends.at(row - 1);
    return QStringView(m_text).sliced(start, m_ends.at(row) - start);
}

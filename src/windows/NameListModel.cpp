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
    const qsizetype start = index.row() == 0 ? 0 : m_ends.at(index.row() - 1);
    return m_text.sliced(start, m_ends.at(index.row()) - start);
}

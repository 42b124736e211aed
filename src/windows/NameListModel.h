#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QStringList>

// The name box's list, read only: all names in one text. A full register lists 32,767
// names; kept one string each (QStringListModel, QStandardItemModel) they cost an
// allocation apiece, about 1.4 MiB more at the run's peak, and as many frees when the
// set-up window goes on the way to the chart window.
class NameListModel final : public QAbstractListModel
{
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    // Replaces the list (a model reset).
    void setNames(const QStringList &names);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    // The name for the display and edit roles.
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QModelIndexList match(const QModelIndex &start, int role, const QVariant &value, int hits = 1,
                          Qt::MatchFlags flags = Qt::MatchFlags(Qt::MatchStartsWith |
                                                                Qt::MatchWrap)) const override;

private:
    QStringView name(int row) const;

    QString m_text;          // the names one after another
    QList<qsizetype> m_ends; // where each name ends in m_text
};

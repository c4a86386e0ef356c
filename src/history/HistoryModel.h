#pragma once

#include "history/HistoryStatement.h"

#include <QAbstractTableModel>
#include <QSqlRecord>

class Database;

// The rows of a history list, read a page at a time as the list scrolls: a database server
// sends a whole result at once, so a search over a year would otherwise wait for every row.
// Where the kind has a state column, a voided bill shows white on red and a used one black on
// yellow.
class HistoryModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    static constexpr int kPageRows = 256;

    explicit HistoryModel(QString stateColumn = {}, QObject *parent = nullptr);

    // Shows the first page of the statement's rows, of `total` in all. On a database error the
    // model keeps what it showed and `error` says why.
    bool show(Database &db, const HistoryStatement &statement, int total, QString &error);
    // The statement of the rows shown.
    const HistoryStatement &statement() const { return m_statement; }
    // The columns of the rows shown, by name.
    const QSqlRecord &record() const { return m_record; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex &parent = {}) const override;
    void fetchMore(const QModelIndex &parent = {}) override;

Q_SIGNALS:
    // A later page could not be read: the list ends where it was.
    void pageFailed(const QString &error);

private:
    QVariant stateColour(int row, int role) const;

    Database *m_db = nullptr;
    HistoryStatement m_statement;
    QSqlRecord m_record;
    QList<QVariantList> m_rows;
    qsizetype m_total = 0;
    QString m_stateColumn;
    int m_state = -1; // column of the state in the current result
};

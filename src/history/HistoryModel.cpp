#include "history/HistoryModel.h"

#include "data/BoundQuery.h"
#include "data/Database.h"
#include "history/BillHistory.h"

#include <QColor>
#include <QSqlError>
#include <QSqlQuery>

namespace {

using Rows = QList<QVariantList>;

bool readRows(Database &db, const std::pair<QString, QVariantList> &statement, Rows &rows,
              QSqlRecord &record, QString &error)
{
    QSqlQuery q = db.query();
    q.setForwardOnly(true);
    if (!execBound(q, statement.first, statement.second)) {
        error = q.lastError().text();
        return false;
    }
    record = q.record();
    while (q.next()) {
        QVariantList row;
        row.reserve(record.count());
        for (int c = 0; c < record.count(); ++c)
            row << q.value(c);
        rows << std::move(row);
    }
    if (q.lastError().isValid()) {
        error = q.lastError().text();
        return false;
    }
    return true;
}

} // namespace

HistoryModel::HistoryModel(QString stateColumn, QObject *parent)
    : QAbstractTableModel(parent)
    , m_stateColumn(std::move(stateColumn))
{}

bool HistoryModel::show(Database &db, const HistoryStatement &statement, int total, QString &error)
{
    Rows rows;
    QSqlRecord record;
    if (!readRows(db, statement.page({}, {}, kPageRows), rows, record, error))
        return false;
    beginResetModel();
    m_db = &db;
    m_statement = statement;
    m_rows = std::move(rows);
    m_record = record;
    // A short first page is the whole list, whatever the count said a moment before.
    m_total = m_rows.size() < kPageRows ? m_rows.size() : std::max<qsizetype>(total, m_rows.size());
    m_state = m_stateColumn.isEmpty() ? -1 : m_record.indexOf(m_stateColumn);
    endResetModel();
    return true;
}

int HistoryModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int HistoryModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_record.count();
}

QVariant HistoryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < m_record.count())
        return m_record.fieldName(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

QVariant HistoryModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size() || index.column() >= m_record.count())
        return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return m_rows[index.row()][index.column()];
    if (role == Qt::BackgroundRole || role == Qt::ForegroundRole)
        return stateColour(index.row(), role);
    return {};
}

QVariant HistoryModel::stateColour(int row, int role) const
{
    if (m_state < 0)
        return {};
    const QString state = m_rows[row][m_state].toString();
    const bool background = role == Qt::BackgroundRole;
    if (state == BillHistory::kVoided)
        return QColor(background ? Qt::red : Qt::white);
    if (state == BillHistory::kUsed)
        return QColor(background ? Qt::yellow : Qt::black);
    return {};
}

bool HistoryModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && m_rows.size() < m_total;
}

void HistoryModel::fetchMore(const QModelIndex &parent)
{
    if (!canFetchMore(parent))
        return;
    const QVariantList &last = m_rows.last();
    Rows rows;
    QSqlRecord record;
    QString error;
    const bool read =
        readRows(*m_db,
                 m_statement.page(last.value(m_record.indexOf(m_statement.sortColumn)),
                                  last.value(m_record.indexOf(m_statement.key)), kPageRows),
                 rows, record, error);
    if (!read || rows.isEmpty()) {
        // Rows deleted elsewhere since the count, or the server gone: the list ends here.
        m_total = m_rows.size();
        if (!read)
            Q_EMIT pageFailed(error);
        return;
    }
    const int first = int(m_rows.size());
    const bool ended = rows.size() < kPageRows;
    beginInsertRows({}, first, first + int(rows.size()) - 1);
    m_rows.append(std::move(rows));
    endInsertRows();
    if (ended)
        m_total = m_rows.size();
}

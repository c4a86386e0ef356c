#include "templates/TemplateRowVersion.h"

#include "data/BoundQuery.h"
#include "data/Database.h"

#include <QSqlError>

TemplateRowVersion::TemplateRowVersion(Database &db, int checkTypeId)
    : m_db(db)
    , m_id(checkTypeId)
{}

bool TemplateRowVersion::read(int checkTypeId, QString *error)
{
    m_id = checkTypeId;
    m_version = -1;
    QSqlQuery q = m_db.query();
    if (!execBound(q, QStringLiteral("select RowVersion from ckTypeTable where CheckTypeID = ?"),
                   {m_id})) {
        *error = q.lastError().text();
        return false;
    }
    if (!q.next()) {
        *error = QStringLiteral("没有找到对应的单据信息~");
        return false;
    }
    m_version = q.value(0).toInt();
    return true;
}

TemplateRowVersion::Written TemplateRowVersion::write(const std::function<Change()> &work)
{
    m_error.clear();
    bool made = false;
    bool stale = false;
    const bool committed = m_db.inTransaction([&] {
        const Change change = work();
        if (change != Change::Made)
            return change == Change::None;
        made = true;
        QSqlQuery q = m_db.query();
        if (!execBound(q,
                       QStringLiteral("UPDATE ckTypeTable SET RowVersion = RowVersion + 1 "
                                      "WHERE CheckTypeID = ? AND RowVersion = ?"),
                       {m_id, m_version})) {
            m_error = q.lastError().text();
            return false;
        }
        stale = q.numRowsAffected() != 1;
        return !stale;
    });
    if (committed) {
        if (made)
            ++m_version;
        return Written::Committed;
    }
    if (stale)
        return Written::ChangedElsewhere;
    if (m_error.isEmpty())
        m_error = m_db.connection().lastError().text();
    return Written::Failed;
}

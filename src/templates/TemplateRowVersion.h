#pragma once

#include <QString>
#include <functional>

class Database;

// The row version of one template as a window read it. Every write of the template's layout
// claims it inside the write's own transaction: the write lands only over the version read and
// moves it on by one, so a template another workstation changed since is refused, never
// overwritten.
class TemplateRowVersion
{
public:
    // What the work of one write did.
    enum class Change { None, Made, Failed };
    // How the write ended.
    enum class Written { Committed, ChangedElsewhere, Failed };

    explicit TemplateRowVersion(Database &db, int checkTypeId = 0);

    int checkTypeId() const { return m_id; }
    // -1 until read.
    int version() const { return m_version; }
    // Remembers the template's version as stored now; the window reads what it shows after
    // this. False and *error when it cannot be read or the template has no row.
    bool read(int checkTypeId, QString *error);

    // Runs `work` in one transaction; when it made a change, the version is claimed there too.
    // Rolled back when the work failed or the version is not the one read; the new number is
    // taken only once committed.
    Written write(const std::function<Change()> &work);
    // Why the last write failed outside its work (the claim or the commit).
    const QString &error() const { return m_error; }

private:
    Database &m_db;
    int m_id;
    int m_version = -1;
    QString m_error;
};

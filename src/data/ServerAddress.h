#pragma once

#include <QString>

// Where a shared PostgreSQL database lives. The password is kept apart from the rest: it never
// goes into Config.ini, a URL shown to the user, or the trace.
struct ServerAddress
{
    QString host; // a name, an address, or the folder of a local socket
    int port = 5432;
    QString database;
    QString user;
    QString password;
    QString schema; // empty: the database's default

    bool isComplete() const { return !database.isEmpty(); }

    // postgresql://user[:password]@host[:port]/database[?host=/socket/dir][&schema=name]
    // Answers an empty address (database empty) and says why when the text is no such URL.
    static ServerAddress fromUrl(const QString &url, QString *error = nullptr);
    // The address without its password, for messages and Config.ini.
    QString displayUrl() const;
};

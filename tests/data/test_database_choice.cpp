#include "TestHome.h"
#include "base/DataHome.h"
#include "base/IniFile.h"
#include "data/DatabaseChoice.h"
#include "data/ServerAddress.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(ServerAddress, UrlsOfTheOfficeServer)
{
    struct Case
    {
        const char *url;
        const char *host;
        int port;
        const char *database, *user, *password, *schema;
    };
    const Case cases[] = {
        {"postgresql://clerk:s%40cret@db.office:6543/lanyan", "db.office", 6543, "lanyan", "clerk",
         "s@cret", ""},
        {"postgres://clerk@10.0.0.5/票据", "10.0.0.5", 5432, "票据", "clerk", "", ""},
        {"postgresql://lanyan@/postgres?host=/tmp/pg&schema=t1", "/tmp/pg", 5432, "postgres",
         "lanyan", "", "t1"},
    };
    for (const Case &c : cases) {
        QString error;
        const ServerAddress a = ServerAddress::fromUrl(QString::fromUtf8(c.url), &error);
        EXPECT_TRUE(error.isEmpty()) << c.url;
        EXPECT_EQ(a.host, QString::fromUtf8(c.host)) << c.url;
        EXPECT_EQ(a.port, c.port) << c.url;
        EXPECT_EQ(a.database, QString::fromUtf8(c.database)) << c.url;
        EXPECT_EQ(a.user, QString::fromUtf8(c.user)) << c.url;
        EXPECT_EQ(a.password, QString::fromUtf8(c.password)) << c.url;
        EXPECT_EQ(a.schema, QString::fromUtf8(c.schema)) << c.url;
        // What the user is shown never carries the password.
        EXPECT_FALSE(a.displayUrl().contains("cret")) << c.url;
        EXPECT_EQ(ServerAddress::fromUrl(a.displayUrl()).database, a.database) << c.url;
    }
    for (const char *bad : {"", "mysql://u@h/db", "postgresql://u@h/", "postgresql://u@h/a/b",
                            "/home/clerk/EPData.ini"}) {
        QString error;
        EXPECT_FALSE(ServerAddress::fromUrl(QString::fromUtf8(bad), &error).isComplete()) << bad;
        EXPECT_FALSE(error.isEmpty()) << bad;
    }
}

TEST(DatabaseChoice, PasswordStaysOutOfConfigIniInAFileForTheOwnerOnly)
{
    QTemporaryDir dir;
    const DataHome home(dir.path() + u'/');
    ASSERT_TRUE(QDir().mkpath(home.dataDir()));
    IniFile config(home.configIniPath());
    DatabaseChoice shared{DatabaseChoice::Kind::Shared,
                          {"db.office", 6543, "lanyan", "clerk", "pa'ss word", ""}};
    ASSERT_TRUE(shared.write(config, home).isEmpty());

    QFile ini(home.configIniPath());
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    EXPECT_FALSE(ini.readAll().contains("pa'ss"));
    const QFile::Permissions mode = QFile::permissions(DatabaseChoice::passwordPath(home));
    EXPECT_EQ(mode & ~(QFile::ReadUser | QFile::WriteUser), QFile::ReadOwner | QFile::WriteOwner);

    const DatabaseChoice back = DatabaseChoice::read(IniFile(home.configIniPath()), home);
    EXPECT_EQ(back.kind, DatabaseChoice::Kind::Shared);
    EXPECT_EQ(back.server.host, "db.office");
    EXPECT_EQ(back.server.port, 6543);
    EXPECT_EQ(back.server.user, "clerk");
    EXPECT_EQ(back.server.password, "pa'ss word");

    // Back to the local file: the password goes with the choice.
    ASSERT_TRUE(DatabaseChoice{}.write(config, home).isEmpty());
    EXPECT_FALSE(QFile::exists(DatabaseChoice::passwordPath(home)));
    EXPECT_EQ(DatabaseChoice::read(IniFile(home.configIniPath()), home).kind,
              DatabaseChoice::Kind::Local);
}

TEST(DatabaseChoice, AnUnreachableServerIsSaidAtStartAndNothingIsCreated)
{
    QTemporaryDir dir;
    const QString path = dir.path() + u'/';
    const DataHome home(path);
    ASSERT_TRUE(QDir().mkpath(home.dataDir()));
    IniFile config(home.configIniPath());
    // A socket folder where no server listens: refused at once, no network involved.
    DatabaseChoice shared{DatabaseChoice::Kind::Shared,
                          {dir.path() + u"/nosocket", 5432, "lanyan", "clerk", "", ""}};
    ASSERT_TRUE(shared.write(config, home).isEmpty());
    ScriptedUi ui;
    AppServices services(ui, path);
    EXPECT_EQ(services.database().status(), Database::Status::Unreachable);
    EXPECT_TRUE(services.startupProblem().contains("无法连接共享数据库"));
    EXPECT_FALSE(QFile::exists(home.databasePath()));
}

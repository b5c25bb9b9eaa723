// The lock file of a local company folder: an open refused by its caller (the
// folder's database holds no company) or one that fails takes back the lock
// file it made, never one that another session holds.
#include "database/CompanyDatabase.h"
#include "platform/db/DbError.h"
#include "platform/db/DatabaseImpl.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kt7;

namespace {

class CompanyLockFile : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString folder = dir.filePath(QStringLiteral("Hunt"));
    db::CompanyLocation loc = db::CompanyLocation::local(folder);

    QString lockFile() const { return QDir(folder).filePath(db::Database::lockFileName()); }

    // A folder whose database lost its Company table: company.DAT and nothing else.
    void makeDatabaseWithoutCompany()
    {
        {
            auto d = database::createCompanyTables(loc);
            d->impl().run(QStringLiteral("DROP TABLE \"Company\""));
        }
        ASSERT_TRUE(QFile::remove(lockFile()));
    }
};

TEST_F(CompanyLockFile, ARefusedOpenTakesBackTheLockFileItMadeOnly)
{
    makeDatabaseWithoutCompany();
    {
        auto refused = database::openCompanyDatabase(loc);
        ASSERT_TRUE(QFileInfo::exists(lockFile()));
        refused->removeLockFileOnClose();
    }
    EXPECT_FALSE(QFileInfo::exists(lockFile())) << "the lock file it made is gone";

    // Another session opened meanwhile shares the file: it stays, and still locks.
    {
        auto refused = database::openCompanyDatabase(loc);
        auto other = database::openCompanyDatabase(loc);
        refused->removeLockFileOnClose();
        refused.reset();
        EXPECT_TRUE(QFileInfo::exists(lockFile())) << "held by another session";
        try {
            database::openCompanyDatabase(loc, true);
            ADD_FAILURE() << "exclusive use granted while another session has the company";
        } catch (const db::DbError& e) {
            EXPECT_EQ(e.code(), db::ErrTableLocked);
        }
    }

    // A lock file that was there before is not this open's to remove.
    ASSERT_TRUE(QFileInfo::exists(lockFile()));
    {
        auto refused = database::openCompanyDatabase(loc);
        refused->removeLockFileOnClose();
    }
    EXPECT_TRUE(QFileInfo::exists(lockFile()));
}

TEST_F(CompanyLockFile, AFailedOpenTakesBackTheLockFileItMade)
{
    QDir().mkpath(folder);
    {
        QFile f(QDir(folder).filePath(db::Database::companyFileName()));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, 'x'));
    }
    EXPECT_THROW(database::openCompanyDatabase(loc), db::DbError);
    EXPECT_FALSE(QFileInfo::exists(lockFile()));

    // Refused because another session has the company for itself: its lock file stays.
    QFile::remove(QDir(folder).filePath(db::Database::companyFileName()));
    makeDatabaseWithoutCompany();
    auto exclusive = database::openCompanyDatabase(loc, true);
    try {
        database::openCompanyDatabase(loc);
        ADD_FAILURE() << "opened under another session's exclusive use";
    } catch (const db::DbError& e) {
        EXPECT_EQ(e.code(), db::ErrTableLocked);
    }
    EXPECT_TRUE(QFileInfo::exists(lockFile()));
    EXPECT_THROW(database::openCompanyDatabase(loc), db::DbError) << "and still locks";
}

} // namespace

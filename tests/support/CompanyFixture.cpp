/*
 * Creates the company tables at a fresh location and makes that company current. The location is a
 * SQLite folder in the temporary directory or a uniquely named PostgreSQL database. The destructor
 * clears the current company, then drops the PostgreSQL database if it still exists.
 */
#include "support/CompanyFixture.h"

#include "support/PgSupport.h"

#include <QDir>

namespace kt7::test {

TempCompany::TempCompany() : TempCompany(db::Engine::SQLite) {}

TempCompany::TempCompany(db::Engine engine)
{
    loc_ = engine == db::Engine::SQLite ? db::CompanyLocation::local(QDir(dir_.path()).filePath(QStringLiteral("Company")))
                                        : pgLocation(uniqueDbName());
    database::setCurrentCompany(database::createCompanyTables(loc_));
}

TempCompany::TempCompany(const db::CompanyLocation& location) : loc_(location)
{
    database::setCurrentCompany(database::createCompanyTables(loc_));
}

TempCompany::~TempCompany()
{
    // Cleared first, so the database is no longer current when it is dropped.
    database::setCurrentCompany(nullptr);
    if (loc_.engine == db::Engine::PostgreSQL && db::Database::companyExists(loc_)) db::Database::dropCompany(loc_);
}

void TempCompany::close() { database::setCurrentCompany(nullptr); }

void TempCompany::reopen() { database::setCurrentCompany(database::openCompanyDatabase(loc_)); }

} // namespace kt7::test

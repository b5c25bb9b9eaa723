#pragma once
// The company database as a whole: its schema (the 54 tables in creation
// order) and the creation of a new, empty company.
#include "platform/db/Database.h"
#include "platform/db/Schema.h"

#include <memory>

namespace kt7::database {

// The schema every company database is opened with.
const db::Schema& companySchema();

// Creates the 54 tables, empty, at `location` (a new company folder's file or
// a new server database) and returns the open company. All or nothing: when a
// table fails, nothing is left behind and the error reaches the caller. A
// server database whose user may not create tables in it is refused with
// kt7::UserError saying so (and what the administrator does about it).
std::unique_ptr<db::Database> createCompanyTables(const db::CompanyLocation& location, const db::CreateOptions& options = {});

// The role a server location connects as: its user, else the database
// client's own default (PGUSER, else the login name).
QString serverUserName(const db::CompanyLocation& location);

// The company open in the main window: every window works on it. The main
// window alone sets and clears it when it opens and closes a company.
db::Database* currentCompany(); // nullptr when no company is open
db::Database& company();        // throws kt7::UserError when no company is open
void setCurrentCompany(std::unique_ptr<db::Database> database);
std::unique_ptr<db::Database> takeCurrentCompany();

// Opens an existing company database.
std::unique_ptr<db::Database> openCompanyDatabase(const db::CompanyLocation& location, bool exclusive = false);

} // namespace kt7::database

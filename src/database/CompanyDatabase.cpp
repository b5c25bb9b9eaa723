/*
 * Builds the company schema once and keeps one process-wide current company database, and wraps
 * creating and opening a company with that schema. createCompanyTables turns a PostgreSQL
 * permission failure into a message naming the server user and the database, and passes every
 * other error on unchanged. Callers put a database in the slot with setCurrentCompany. They reach
 * it through company(), which throws when the slot is empty, or through currentCompany(), which
 * returns null then. takeCurrentCompany hands ownership back.
 */
#include "database/CompanyDatabase.h"

#include "database/TableDefs.h"
#include "platform/system/Error.h"

namespace kt7::database {

const db::Schema& companySchema()
{
    // A function-local static is built on the first call and then shared, so creating and opening
    // a company both use the same schema object.
    static const db::Schema schema(companyTables());
    return schema;
}

QString serverUserName(const db::CompanyLocation& location)
{
    // The user is chosen in this order: the location's own user, then PGUSER, then USER; the
    // message below names whichever is found.
    if (!location.user.isEmpty()) return location.user;
    const QString pgUser = qEnvironmentVariable("PGUSER");
    return pgUser.isEmpty() ? qEnvironmentVariable("USER") : pgUser;
}

std::unique_ptr<db::Database> createCompanyTables(const db::CompanyLocation& location, const db::CreateOptions& options)
{
    try {
        return db::Database::createCompany(location, companySchema(), options);
    } catch (const db::DbError& e) {
        // A database owned by the administrator lets other roles in, but not
        // create tables (the server's default since version 15).
        if (location.engine != db::Engine::PostgreSQL || !e.message().contains(QLatin1String("permission denied"), Qt::CaseInsensitive))
            throw;
        const QString user = serverUserName(location), database = location.databaseName;
        throw UserError(QStringLiteral("The database server does not let user '%1' create tables in database '%2'.\n\n"
                                       "The server's administrator makes user '%1' the owner of database '%2' "
                                       "(ALTER DATABASE \"%2\" OWNER TO \"%1\"); then try again.")
                            .arg(user, database));
    }
}

namespace {
std::unique_ptr<db::Database>& currentSlot()
{
    // The current company lives in a function-local static, so the slot exists by the time any of
    // the functions below first touches it.
    static std::unique_ptr<db::Database> current;
    return current;
}
} // namespace

db::Database* currentCompany() { return currentSlot().get(); }

db::Database& company()
{
    if (!currentSlot()) throw UserError(QStringLiteral("No company is open."));
    return *currentSlot();
}

void setCurrentCompany(std::unique_ptr<db::Database> database) { currentSlot() = std::move(database); }

// Moving out of the unique_ptr leaves the slot null, so company() throws and currentCompany()
// returns null until another database is set.
std::unique_ptr<db::Database> takeCurrentCompany() { return std::move(currentSlot()); }

std::unique_ptr<db::Database> openCompanyDatabase(const db::CompanyLocation& location, bool exclusive)
{
    return db::Database::open(location, companySchema(), exclusive);
}

} // namespace kt7::database

#include "database/CompanyDatabase.h"

#include "database/TableDefs.h"
#include "platform/db/Query.h"
#include "platform/db/SqlDialect.h"
#include "platform/system/Error.h"

#include <iterator>

namespace kt7::database {

namespace {

// The program's own read paths beside the tables' definitions: partial indexes
// of the documents still owed ("Owing" <> 0), by customer and by vendor. Aging,
// statements, the payment and cheque windows and the cheque run select those
// documents with that same condition, so their cost follows the open documents
// whatever the paid history. The catalog read leaves them out
// (Database::readCatalog), as they are no part of the tables' definitions.
struct OpenIndex {
    const char* table;
    const char* field;
};
constexpr OpenIndex kOpenIndexes[] = {{"ARInv", "CustomerID"}, {"APInv", "VendorID"}};

QString openIndexName(const OpenIndex& i) { return QStringLiteral("%1_Open%2").arg(QLatin1String(i.table), QLatin1String(i.field)); }

void createOpenIndexes(db::Database& db)
{
    for (const OpenIndex& i : kOpenIndexes) {
        db::Query q(db);
        q.lines() << QStringLiteral(R"(CREATE INDEX IF NOT EXISTS %1 ON %2 (%3) WHERE "Owing" <> 0)")
                         .arg(db::sql::quoteId(openIndexName(i)), db::sql::quoteId(QLatin1String(i.table)),
                              db::sql::quoteId(QLatin1String(i.field)));
        q.exec();
    }
}

// Companies made before these indexes get them when opened. A speed-up only:
// when they cannot be made now (another session writing, a server role that
// may not create indexes) the company works without them and the next
// opening tries again.
void addMissingOpenIndexes(db::Database& db)
{
    int found = 0;
    for (const OpenIndex& i : kOpenIndexes) {
        db::Query q(db);
        if (db.engine() == db::Engine::SQLite)
            q.lines() << "SELECT 1 FROM sqlite_master WHERE type = 'index' AND name = :name";
        else
            q.lines() << "SELECT 1 FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace"
                      << "WHERE n.nspname = current_schema() AND c.relkind = 'i' AND c.relname = :name";
        q.bind(QStringLiteral("name"), openIndexName(i));
        q.open();
        if (q.next()) ++found;
    }
    if (found == int(std::size(kOpenIndexes))) return;
    try {
        db::Transaction tx(db);
        if (db.engine() == db::Engine::PostgreSQL) {
            db::Query wait(db);
            wait.lines() << "SET LOCAL lock_timeout = '2s'";
            wait.exec();
        }
        createOpenIndexes(db);
        tx.commit();
    } catch (const db::DbError&) {
    }
}

} // namespace

const db::Schema& companySchema()
{
    static const db::Schema schema(companyTables());
    return schema;
}

QString serverUserName(const db::CompanyLocation& location)
{
    if (!location.user.isEmpty()) return location.user;
    const QString pgUser = qEnvironmentVariable("PGUSER");
    return pgUser.isEmpty() ? qEnvironmentVariable("USER") : pgUser;
}

std::unique_ptr<db::Database> createCompanyTables(const db::CompanyLocation& location,
                                                  const db::CreateOptions& options)
{
    db::CreateOptions withIndexes = options;
    withIndexes.fill = [fill = options.fill](db::Database& db) {
        createOpenIndexes(db);
        if (fill) fill(db);
    };
    try {
        return db::Database::createCompany(location, companySchema(), withIndexes);
    } catch (const db::DbError& e) {
        // A database owned by the administrator lets other roles in, but not
        // create tables (the server's default since version 15).
        if (location.engine != db::Engine::PostgreSQL
            || !e.message().contains(QLatin1String("permission denied"), Qt::CaseInsensitive))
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

std::unique_ptr<db::Database> takeCurrentCompany() { return std::move(currentSlot()); }

std::unique_ptr<db::Database> openCompanyDatabase(const db::CompanyLocation& location, bool exclusive)
{
    std::unique_ptr<db::Database> db = db::Database::open(location, companySchema(), exclusive);
    addMissingOpenIndexes(*db);
    return db;
}

} // namespace kt7::database

// Insert and update throughput of the cursor API against raw SQL on the same
// rows, in the same run, on a local company (and on the server when the
// KT7_TEST_PG_* variables name one). Prints rows per second and the ratio.
//   bench_db_cursor_vs_sql [rows]
#include "BenchSupport.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

using namespace kt7::db;
using namespace kt7::bench;

namespace {

Schema benchSchema()
{
    using T = FieldType;
    return Schema({TableDef{QStringLiteral("Lines"),
                            {{"DocID", T::Integer}, {"Seq", T::Integer}, {"Text", T::String, 30}, {"Amount", T::Money}},
                            {{"", {"DocID", "Seq"}, true}}}});
}

void run(const char* label, const CompanyLocation& loc, int rows)
{
    auto db = Database::createCompany(loc, benchSchema());
    // Raw SQL: one prepared statement per row, all in one transaction.
    const double rawInsert = seconds([&] {
        db->transaction([&] {
            Query q(*db);
            q.lines() << "INSERT INTO \"Lines\" (\"DocID\", \"Seq\", \"Text\", \"Amount\") VALUES (1, :seq, :text, :amount)";
            for (int i = 1; i <= rows; ++i) {
                q.bind("seq", i);
                q.bind("text", QStringLiteral("line %1").arg(i));
                q.bind("amount", QVariant::fromValue(kt7::Money::fromUnits(i)));
                q.exec();
            }
        });
    });
    const double rawUpdate = seconds([&] {
        db->transaction([&] {
            Query q(*db);
            q.lines() << "UPDATE \"Lines\" SET \"Text\" = :text WHERE \"DocID\" = 1 AND \"Seq\" = :seq";
            for (int i = 1; i <= rows; ++i) {
                q.bind("seq", i);
                q.bind("text", QStringLiteral("edited %1").arg(i));
                q.exec();
            }
        });
    });
    // The cursor: insert/post and edit/post of the same rows (document 2).
    Table t(*db, "Lines");
    t.open();
    t.setRange({2}, {2});
    const double curInsert = seconds([&] {
        db->transaction([&] {
            for (int i = 1; i <= rows; ++i) {
                t.insert();
                t.setValue("DocID", 2);
                t.setValue("Seq", i);
                t.setValue("Text", QStringLiteral("line %1").arg(i));
                t.setValue("Amount", QVariant::fromValue(kt7::Money::fromUnits(i)));
                t.post();
            }
        });
    });
    const double curUpdate = seconds([&] {
        db->transaction([&] {
            for (t.first(); !t.eof(); t.next()) {
                t.edit();
                t.setValue("Text", QStringLiteral("edited %1").arg(t.asInteger("Seq")));
                t.post();
            }
        });
    });
    std::printf("%-10s rows %6d | insert: SQL %9.0f/s cursor %9.0f/s ratio %5.2f | update: SQL %9.0f/s cursor %9.0f/s ratio %5.2f\n", label,
                rows, rows / rawInsert, rows / curInsert, curInsert / rawInsert, rows / rawUpdate, rows / curUpdate, curUpdate / rawUpdate);
    db.reset();
    if (loc.engine == Engine::PostgreSQL) Database::dropCompany(loc);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int rows = argc > 1 ? std::atoi(argv[1]) : 2000;
    QTemporaryDir dir;
    run("SQLite", CompanyLocation::local(dir.filePath(QStringLiteral("bench"))), rows);
    if (serverNamed()) run("PostgreSQL", serverCompany(QStringLiteral("kt7bench_%1").arg(QCoreApplication::applicationPid())), rows);
    return 0;
}

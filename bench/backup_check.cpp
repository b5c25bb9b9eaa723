// The backup's copy of a local company and the check of that copy, at N rows
// (100,000 by default): a company of N customers with every text field filled
// (names, addresses, phones, ship-to), copied by the engine's backup into a
// new file as the backup does and then
//   plain          not checked,
//   quick_check    checked by the engine's quick check,
//   integrity      checked by the engine's full integrity check,
// each on the calling thread, all the window would wait for; and
//   snapshot       Database::snapshotTo as the backup calls it: the quick
//                  check on a thread of its own, the calling thread served
//                  meanwhile; "longest pause" is the longest stretch the
//                  calling thread went without being served.
// Five rounds, the four in turn in each, the median of each printed.
//   bench_backup_check [N ...]
#include "BenchSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <sqlite3.h>
#include <stdexcept>

using namespace kt7;
using namespace kt7::bench;

namespace {

sqlite3* handleOf(db::Database& db)
{
    const QVariant h = db.connection().driver()->handle();
    return *static_cast<sqlite3* const*>(h.constData());
}

// The company copied page for page into a new file `path`, then checked with
// `pragma` (none: not checked); the findings other than "ok".
QStringList copyAndCheck(sqlite3* src, const QString& path, const char* pragma)
{
    QFile::remove(path);
    sqlite3* dst = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &dst, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
        throw std::runtime_error("cannot open the copy");
    sqlite3_backup* b = sqlite3_backup_init(dst, "main", src, "main");
    const int rc = b ? sqlite3_backup_step(b, -1) : SQLITE_ERROR;
    if (b) sqlite3_backup_finish(b);
    if (rc != SQLITE_DONE) throw std::runtime_error("the copy failed");
    QStringList findings;
    if (pragma) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(dst, pragma, -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW) {
            const QString line = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
            if (line != QLatin1String("ok")) findings << line;
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(dst);
    return findings;
}

// N customers, every text field filled with a text of its size.
void fill(db::Database& db, int n)
{
    const db::TableDef& t = db.table(QStringLiteral("Customer"));
    fillRows(db, QStringLiteral("Customer"), n, [&](int i) {
        QVariantMap row{{"CustomerID", i + 1}, {"CustomerNo", QString::number(100001 + i)}, {"CurrencyID", 1}};
        for (const db::FieldDef& f : t.fields)
            if (f.type == db::FieldType::String && !row.contains(f.name))
                row[f.name] = QStringLiteral("%1 %2 %3").arg(scatteredName("C", i, n), f.name).arg(i).left(f.size);
        return row;
    });
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QList<int> sizes;
    for (int i = 1; i < argc; ++i) sizes << std::atoi(argv[i]);
    if (sizes.isEmpty()) sizes = {100000};
    for (int n : sizes) {
        QTemporaryDir dir;
        auto db = database::createCompanyTables(db::CompanyLocation::local(dir.filePath(QStringLiteral("company"))));
        db->transaction([&] { fill(*db, n); });
        QSqlQuery(db->connection()).exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        const double mb = QFileInfo(dir.filePath(QStringLiteral("company/") + db::Database::companyFileName())).size() / 1e6;
        sqlite3* src = handleOf(*db);
        const QString copy = dir.filePath(QStringLiteral("copy.DAT"));

        QList<double> plain, quick, full, snapshot, pause;
        QStringList findings;
        for (int round = 0; round < 5; ++round) {
            plain << seconds([&] { findings += copyAndCheck(src, copy, nullptr); });
            quick << seconds([&] { findings += copyAndCheck(src, copy, "PRAGMA quick_check"); });
            full << seconds([&] { findings += copyAndCheck(src, copy, "PRAGMA integrity_check"); });
            QElapsedTimer served;
            double longest = 0;
            served.start();
            snapshot << seconds([&] {
                db->snapshotTo(dir.filePath(QStringLiteral("snapshot")), [&] {
                    longest = std::max(longest, served.nsecsElapsed() / 1e9);
                    served.restart();
                });
            });
            pause << std::max(longest, served.nsecsElapsed() / 1e9);
        }
        std::printf("SQLite rows %7d (%.0f MB) | plain copy %5.2f s | copy+quick_check %5.2f s | copy+integrity_check %5.2f s | "
                    "snapshot %5.2f s, longest pause %4.0f ms | %s\n",
                    n, mb, median(plain), median(quick), median(full), median(snapshot), median(pause) * 1000,
                    findings.isEmpty() ? "sound" : qPrintable(findings.join(QLatin1Char(' '))));
        std::fflush(stdout);
    }
    return 0;
}

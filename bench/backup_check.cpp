// The backup of a local company at N rows (100,000 by default), as the user
// meets it: a company of N customers with every text field filled (names,
// addresses, phones, ship-to), in an application that shows a window, timed
//   file copy       QFile::copy of the company's file: the plain file copy
//                   the backup is measured against (no check, no sync);
//   page copy       the engine's backup copying the company page for page
//                   into a new file, on the calling thread, not checked;
//   copy+quick      the same, then the engine's quick check of the copy;
//   dialog          File > Backup > OK: the Backup dialog's OK, exclusive use,
//                   the copy, its check and the files put in place;
//   exit            the backup on exit "Always" (exclusive use + the backup);
// the last two each into an empty folder ("first") and then into the same
// folder again, over the backup just made ("over"), under a 10 ms timer on
// the window's thread: "pause" is the longest stretch between its ticks (the
// start and the end of the backup included), the longest the windows stood
// still.
// Five rounds, all of them in turn in each, the median of each printed.
//   bench_backup_check [N ...]
// Run with QT_QPA_PLATFORM=offscreen where there is no screen.
#include "BenchSupport.h"

#include "shell/BackupForm.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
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

struct Served {
    double whole = 0;   // seconds
    double longest = 0; // seconds between two ticks of the window's timer
};

// `run` timed on the window's thread with a 10 ms timer ticking there.
Served underTimer(const std::function<void()>& run)
{
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    timer.setInterval(10);
    QElapsedTimer clock;
    qint64 last = 0, longest = 0;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - last);
        last = now;
    });
    timer.start();
    QCoreApplication::processEvents();
    clock.start();
    run();
    const qint64 end = clock.nsecsElapsed();
    timer.stop();
    return {end / 1e9, std::max(longest, end - last) / 1e9};
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QList<int> sizes;
    for (int i = 1; i < argc; ++i) sizes << std::atoi(argv[i]);
    if (sizes.isEmpty()) sizes = {100000};

    // The window the user has open while the backup runs.
    QWidget window;
    window.resize(640, 480);
    window.show();
    QCoreApplication::processEvents();

    for (int n : sizes) {
        QTemporaryDir dir;
        {
            auto db = database::createCompanyTables(db::CompanyLocation::local(dir.filePath(QStringLiteral("company"))));
            db->transaction([&] { fill(*db, n); });
            QSqlQuery(db->connection()).exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
            database::setCurrentCompany(std::move(db));
        }
        db::Database& company = database::company();
        const QString file = dir.filePath(QStringLiteral("company/") + db::Database::companyFileName());
        const double mb = QFileInfo(file).size() / 1e6;
        sqlite3* src = handleOf(company);
        const QString plain = dir.filePath(QStringLiteral("plain.DAT"));
        const QString copy = dir.filePath(QStringLiteral("copy.DAT"));
        const QString folder = dir.filePath(QStringLiteral("backup/Monday"));

        // The backups timed, in the order of each round.
        struct Backup {
            const char* name;
            bool first; // into an empty folder, else over the backup before it
            std::function<bool(QString*)> run;
            QList<double> whole, pause;
        };
        QList<Backup> backups;
        const auto viaDialog = [&](QString* why) {
            shell::TfrmBackup dialog(nullptr, folder);
            dialog.show();
            dialog.btnOK->click();
            *why = QStringLiteral("the dialog's backup failed");
            return dialog.result() == QDialog::Accepted;
        };
        const auto onExit = [&](QString* why) { return shell::backupOnExitAlways(folder, why); };
        backups.append({"dialog first", true, viaDialog, {}, {}});
        backups.append({"dialog over", false, viaDialog, {}, {}});
        backups.append({"exit first", true, onExit, {}, {}});
        backups.append({"exit over", false, onExit, {}, {}});

        QList<double> fileCopy, pageCopy, quick;
        QStringList findings;
        for (int round = 0; round < 5; ++round) {
            QFile::remove(plain);
            fileCopy << seconds([&] {
                if (!QFile::copy(file, plain)) throw std::runtime_error("the file copy failed");
            });
            pageCopy << seconds([&] { findings += copyAndCheck(src, copy, nullptr); });
            quick << seconds([&] { findings += copyAndCheck(src, copy, "PRAGMA quick_check"); });

            for (Backup& b : backups) {
                if (b.first && QFileInfo::exists(folder) && !QDir(folder).removeRecursively())
                    throw std::runtime_error("the earlier backup cannot be removed");
                QString why;
                const Served served = underTimer([&] {
                    if (!b.run(&why)) findings << why;
                });
                b.whole << served.whole;
                b.pause << served.longest;
            }
        }
        std::printf("SQLite rows %7d (%.0f MB) | file copy %5.2f s | page copy %5.2f s | copy+quick_check %5.2f s", n, mb,
                    median(fileCopy), median(pageCopy), median(quick));
        for (const Backup& b : backups) std::printf(" | %s %5.2f s, pause %4.0f ms", b.name, median(b.whole), median(b.pause) * 1000);
        std::printf(" | %s\n", findings.isEmpty() ? "sound" : qPrintable(findings.join(QLatin1Char(' '))));
        std::fflush(stdout);
        database::setCurrentCompany(nullptr);
    }
    return 0;
}

#pragma once
// What the benchmark programs share: prepared statements that fill a generated
// company, each engine's form of a flag and a date, timers, the median of
// repeated runs, and the PostgreSQL server named by the KT7_TEST_PG_*
// variables (the one the test suite uses).
#include "database/CompanyDatabase.h"
#include "platform/db/Database.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>
#include <QFile>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>

namespace kt7::bench {

// One prepared statement with positional parameters, run once per row.
struct Exec {
    db::Database& db;
    QSqlQuery q;
    Exec(db::Database& d, const QString& sql) : db(d), q(d.connection())
    {
        if (!q.prepare(sql)) throw db.classify(q.lastError());
    }
    QSqlQuery& operator()(const QVariantList& values)
    {
        for (int i = 0; i < values.size(); ++i) q.bindValue(i, values[i]);
        if (!q.exec()) throw db.classify(q.lastError());
        return q;
    }
};

// One statement writing n rows at once ("INSERT INTO T (a, b) VALUES" and the
// row "(?, ?)"; `tail` after the rows), prepared once per number of rows: the
// plain way of writing a document's lines that the ceilings use.
struct Rows {
    db::Database& db;
    QString head, row, tail;
    std::map<int, QSqlQuery> prepared;
    Rows(db::Database& d, const QString& h, const QString& r, const QString& t = {}) : db(d), head(h), row(r), tail(t) {}
    QSqlQuery& operator()(int n, const QVariantList& values)
    {
        auto it = prepared.find(n);
        if (it == prepared.end()) {
            QStringList all;
            for (int i = 0; i < n; ++i) all << row;
            QSqlQuery q(db.connection());
            if (!q.prepare(head + QLatin1Char(' ') + all.join(QStringLiteral(", ")) + QLatin1Char(' ') + tail))
                throw db.classify(q.lastError());
            it = prepared.emplace(n, q).first;
        }
        for (int i = 0; i < values.size(); ++i) it->second.bindValue(i, values[i]);
        if (!it->second.exec()) throw db.classify(it->second.lastError());
        return it->second;
    }
};

// Round trips of one session as the server counts them: the lines its log
// (KT7_PG_LOG, written with log_min_duration_statement = 0 for the role)
// holds for the session's server process between start() and count(): each
// statement sent whole, each parse of a prepared statement and each execution
// of one. -1 where there is no such log (SQLite, or no log named).
struct ServerTrips {
    QString log = qEnvironmentVariable("KT7_PG_LOG");
    QByteArray tag;
    qint64 from = 0;
    explicit ServerTrips(db::Database& d)
    {
        if (d.engine() != db::Engine::PostgreSQL || log.isEmpty()) return;
        QSqlQuery q(d.connection());
        q.exec(QStringLiteral("SELECT pg_backend_pid()"));
        q.next();
        tag = QByteArray("[") + q.value(0).toByteArray() + QByteArray("] ");
    }
    bool active() const { return !tag.isEmpty(); }
    void start() { from = active() ? QFile(log).size() : 0; }
    qint64 count() const
    {
        if (!active()) return -1;
        QFile f(log);
        if (!f.open(QIODevice::ReadOnly)) return -1;
        f.seek(from);
        qint64 n = 0;
        while (!f.atEnd()) {
            const QByteArray line = f.readLine();
            if (!line.contains(tag)) continue;
            if (line.contains("  parse ") || line.contains("  execute ") || line.contains("  statement: ")) ++n;
        }
        return n;
    }
};

inline QVariant flag(db::Engine e, bool b) { return e == db::Engine::PostgreSQL ? QVariant(b) : QVariant(b ? 1 : 0); }
inline QVariant day(db::Engine e, QDate d) { return e == db::Engine::PostgreSQL ? QVariant(d) : QVariant(d.toString(Qt::ISODate)); }

// N rows into `table`: `values` gives a row's own fields, every other
// required field gets a value of its type.
inline void fillRows(db::Database& db, const QString& table, int n, const std::function<QVariantMap(int)>& values)
{
    const db::TableDef& t = db.table(table);
    QVariantMap first = values(0);
    for (const db::FieldDef& f : t.fields)
        if (f.required && !first.contains(f.name))
            first[f.name] = f.type == db::FieldType::String ? QVariant("X") : f.type == db::FieldType::Boolean ? flag(db.engine(), false) : QVariant(1);
    QStringList names, marks;
    for (auto it = first.cbegin(); it != first.cend(); ++it) {
        names << QStringLiteral("\"%1\"").arg(it.key());
        marks << QStringLiteral("?");
    }
    Exec insert(db, QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)").arg(table, names.join(','), marks.join(',')));
    for (int i = 0; i < n; ++i) {
        QVariantMap row = first;
        const QVariantMap own = values(i);
        for (auto it = own.cbegin(); it != own.cend(); ++it) row[it.key()] = it.value();
        insert(row.values());
    }
}

// A name that sorts in no particular order.
inline QString scatteredName(const char* kind, int i, int n)
{
    return QStringLiteral("%1 %2 %3").arg(kind).arg(QChar('A' + (i * 7919) % 26)).arg((i * 104729) % n, 6, 10, QChar('0'));
}

// N vendors, customers and items each, named in no particular order, in
// currency 1, with 20 item types, 5 warehouses and 50 salesmen.
inline void fillParties(db::Database& db, int n)
{
    fillRows(db, "ItemType", 20, [](int i) { return QVariantMap{{"ItemTypeID", i + 1}, {"TypeName", QStringLiteral("Type %1").arg(i)}}; });
    fillRows(db, "Warehse", 5, [](int i) { return QVariantMap{{"WarehouseID", i + 1}, {"WarehouseName", QStringLiteral("Store %1").arg(i)}}; });
    fillRows(db, "Salesman", 50, [](int i) {
        return QVariantMap{{"SalesmanID", i + 1}, {"FirstName", QStringLiteral("Sam%1").arg(i)}, {"LastName", QStringLiteral("Seller%1").arg(i)}};
    });
    fillRows(db, "Vendor", n, [n](int i) {
        return QVariantMap{{"VendorID", i + 1}, {"VendorNo", QString::number(100001 + i)}, {"VendorName", scatteredName("Vendor", i, n)}, {"CurrencyID", 1}};
    });
    fillRows(db, "Customer", n, [n](int i) {
        return QVariantMap{
            {"CustomerID", i + 1}, {"CustomerNo", QString::number(100001 + i)}, {"CustomerName", scatteredName("Customer", i, n)}, {"CurrencyID", 1}};
    });
    fillRows(db, "Item", n, [n](int i) {
        return QVariantMap{{"ItemID", i + 1}, {"ItemNo", QString::number(100001 + i)}, {"ItemDescription", scatteredName("Item", i, n)}, {"ItemTypeID", 1 + i % 20}};
    });
}

// The books of the payment benches (AR payments, AP cheques): accounts 1 to
// 5 (PaymentBooks), the home currency and one at 1.25, each naming the
// control, discount and exchange accounts for both ledgers, and a bank in
// each currency (BankID = CurrencyID). Inside the caller's transaction.
struct PaymentBooks {
    static constexpr int Control = 1, Bank = 2, ForeignBank = 3, Discount = 4, GainLoss = 5;
    static constexpr double ForeignRate = 1.25;
    static void write(db::Database& db)
    {
        Exec acct(db, R"(INSERT INTO "GLAccnt" ("GLAccountID", "GLAccount", "AccountName", "AccountType") VALUES (?, ?, ?, 1))");
        for (int a = 1; a <= 5; ++a) acct({a, QString::number(1000 + a), QStringLiteral("Account %1").arg(a)});
        Exec cur(
            db,
            R"(INSERT INTO "Currency" ("CurrencyID", "CurrencyName", "ExchangeRate", "ARGLAccountID", "ARDiscGLAccountID", "GainLossExchangeGLAccntID", "APGLAccountID", "APDiscGLAccountID") VALUES (?, ?, ?, ?, ?, ?, ?, ?))");
        cur({1, "Home", 1.0, Control, Discount, GainLoss, Control, Discount});
        cur({2, "Euro", ForeignRate, Control, Discount, GainLoss, Control, Discount});
        Exec bank(db, R"(INSERT INTO "Bank" ("BankID", "BankName", "BankGLAccountID", "CurrencyID") VALUES (?, ?, ?, ?))");
        bank({1, "Home bank", Bank, 1});
        bank({2, "Euro bank", ForeignBank, 2});
    }
};

// The vouchers' numbers and identities and the voucher counter, for a
// bench's "same rows" check: the count, the numbers' sum, the numbers tied to
// their JVIDs, and the counter's next JVID and number.
inline QString voucherNumbers(db::Database& db)
{
    QSqlQuery q(db.connection());
    q.exec(QStringLiteral(R"(SELECT COUNT(*), SUM("JVNumber"), SUM("JVNumber" * ("JVID" % 1000)), )"
                          R"((SELECT MAX("NextJVID") FROM "JVCtl"), (SELECT MAX("NextJVNumber") FROM "JVCtl") FROM "JV")"));
    q.next();
    QStringList out{QStringLiteral("numbers")};
    for (int i = 0; i < 5; ++i) out << q.value(i).toString();
    return out.join(QLatin1Char(' '));
}

// A bench's checksum of its rows followed by voucherNumbers().
inline std::function<QString(db::Database&)> withVoucherNumbers(QString (*rows)(db::Database&))
{
    return [rows](db::Database& db) {
        QStringList both{rows(db), voucherNumbers(db)};
        return both.join(QLatin1Char(' '));
    };
}

// Where each table's columns hold a value: for every table of the company,
// its row count and, column by column, how many rows hold something other
// than NULL ("JV 120 120 120 ... 0"). The sums of a bench's own checksum
// read NULL as 0; this tells a NULL from a 0 (or a false) wherever a run and
// its ceiling write them differently.
inline QStringList filledColumns(db::Database& db)
{
    QStringList out;
    for (const db::TableDef& t : db.schema().tables()) {
        QStringList counts{QStringLiteral("COUNT(*)")};
        for (const db::FieldDef& f : t.fields) counts << QStringLiteral(R"(COUNT("%1"))").arg(f.name);
        QSqlQuery q(db.connection());
        if (!q.exec(QStringLiteral(R"(SELECT %1 FROM "%2")").arg(counts.join(QStringLiteral(", ")), t.name)) || !q.next())
            throw db.classify(q.lastError(), t.name);
        QStringList line{t.name};
        for (int i = 0; i < counts.size(); ++i) line << q.value(i).toString();
        out << line.join(QLatin1Char(' '));
    }
    return out;
}

// The lines of `a` and of `b` that the other lacks, for a "DIFFERENT" line.
inline QString differences(const QStringList& a, const QStringList& b)
{
    QStringList out;
    for (const QString& l : a)
        if (!b.contains(l)) out << QStringLiteral("[%1]").arg(l);
    out << QStringLiteral("vs");
    for (const QString& l : b)
        if (!a.contains(l)) out << QStringLiteral("[%1]").arg(l);
    return out.join(QLatin1Char(' '));
}

// What a ceiling leaves the voucher counter after writing `vouchers`
// vouchers numbered 1001 on (JVIDs from 0), as the run's counter stands: one
// statement at the end.
inline void writeVoucherCounter(db::Database& db, int vouchers)
{
    QSqlQuery q(db.connection());
    q.prepare(QStringLiteral(R"(INSERT INTO "JVCtl" ("NextJVID", "NextJVNumber") VALUES (?, ?))"));
    q.bindValue(0, vouchers);
    q.bindValue(1, 1001 + vouchers);
    if (!q.exec()) throw db.classify(q.lastError());
}

// Seconds that `fn` takes.
inline double seconds(const std::function<void()>& fn)
{
    QElapsedTimer t;
    t.start();
    fn();
    return t.nsecsElapsed() / 1e9;
}

// Milliseconds that `fn` and the events it leaves (painting) take.
inline double ms(const std::function<void()>& fn)
{
    QElapsedTimer t;
    t.start();
    fn();
    QCoreApplication::processEvents();
    return t.nsecsElapsed() / 1e6;
}

inline double median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v.at(v.size() / 2);
}

// Whether the KT7_TEST_PG_* variables name a server.
inline bool serverNamed() { return !qEnvironmentVariableIsEmpty("KT7_TEST_PG_PORT"); }

// A company database `name` on that server.
inline db::CompanyLocation serverCompany(const QString& name)
{
    return db::CompanyLocation::server(qEnvironmentVariable("KT7_TEST_PG_HOST"), qEnvironmentVariableIntValue("KT7_TEST_PG_PORT"),
                                       qEnvironmentVariable("KT7_TEST_PG_USER"), name);
}

// Where a posting bench puts a company it names ("run", "ref").
using CompanyAt = std::function<db::CompanyLocation(const QString& name)>;

// The posting benches' round: each size named on the command line (else
// `defaults`), on SQLite in a temporary folder and, when a server is named,
// in databases "<prefix>_<name>_<size>_<pid>" there.
inline void forEachSizeAndEngine(int argc, char** argv, const QList<int>& defaults, const QString& prefix,
                                 const std::function<void(const char* label, const CompanyAt& at, int size)>& run)
{
    QList<int> sizes;
    for (int i = 1; i < argc; ++i) sizes << std::atoi(argv[i]);
    if (sizes.isEmpty()) sizes = defaults;
    QTemporaryDir dir;
    for (int n : sizes) {
        run(
            "SQLite", [&](const QString& name) { return db::CompanyLocation::local(dir.filePath(name + QString::number(n))); }, n);
        if (serverNamed())
            run(
                "PostgreSQL",
                [&](const QString& name) {
                    return serverCompany(QStringLiteral("%1_%2_%3_%4").arg(prefix, name).arg(n).arg(QCoreApplication::applicationPid()));
                },
                n);
    }
}

// A bench's two server companies dropped once measured (local ones go with their folder).
inline void dropServerCompanies(const db::CompanyLocation& run, const db::CompanyLocation& ref)
{
    if (run.engine != db::Engine::PostgreSQL) return;
    db::Database::dropCompany(run);
    db::Database::dropCompany(ref);
}

// A posting run beside plain SQL of the same rows: four companies generated
// alike; each side timed twice, in the order run, plain SQL, plain SQL, run,
// and the faster of each kept, so that a change of the machine's load during
// the round weighs on both sides alike; the first run's server round trips
// counted; every company checksummed (the bench's own sums, and
// filledColumns() so that a NULL where the other side has a 0 is seen). One
// line of figures ("invoices/s", "round trips/invoice" for noun "invoice"),
// then the server companies dropped.
struct PostingBench {
    const char* noun;
    std::function<void(db::Database&, int count)> generate;
    std::function<int(db::Database&, const char* label)> post; // the number posted
    std::function<void(db::Database&)> plainSql;
    std::function<QString(db::Database&)> checksum;
};

// A posting run's whole run on `db` (no retry while a lock is refused), the
// documents it left unposted told: the number it posted.
template <class Run>
int postAll(db::Database& db, const char* label)
{
    Run run(db);
    const auto r = run.run([](const QString&) { return false; });
    if (!r.notPosted.isEmpty()) std::printf("%s: %d not posted\n", label, int(r.notPosted.size()));
    return r.posted;
}

inline void comparePosting(const char* label, const CompanyAt& location, int count, const PostingBench& bench)
{
    const db::CompanyLocation locRun = location(QStringLiteral("run")), locRef = location(QStringLiteral("ref")),
                              locRef2 = location(QStringLiteral("refb")), locRun2 = location(QStringLiteral("runb"));
    {
        auto dbRun = database::createCompanyTables(locRun);
        auto dbRef = database::createCompanyTables(locRef);
        auto dbRef2 = database::createCompanyTables(locRef2);
        auto dbRun2 = database::createCompanyTables(locRun2);
        for (db::Database* d : {dbRun.get(), dbRef.get(), dbRef2.get(), dbRun2.get()}) bench.generate(*d, count);

        int posted = 0, posted2 = 0;
        ServerTrips trips(*dbRun);
        trips.start();
        const double tRun1 = seconds([&] { posted = bench.post(*dbRun, label); });
        const qint64 runTrips = trips.count();
        const double tRef1 = seconds([&] { bench.plainSql(*dbRef); });
        const double tRef2 = seconds([&] { bench.plainSql(*dbRef2); });
        const double tRun2 = seconds([&] { posted2 = bench.post(*dbRun2, label); });
        const double tRun = std::min(tRun1, tRun2), tRef = std::min(tRef1, tRef2);
        // The bench's checksum, then where each table holds values: every company alike.
        auto rows = [&](db::Database& d) { return QStringList{bench.checksum(d)} + filledColumns(d); };
        const QStringList a = rows(*dbRun);
        QStringList b = a; // the first company unlike the run's, if any
        for (db::Database* d : {dbRef.get(), dbRef2.get(), dbRun2.get()})
            if (QStringList r = rows(*d); b == a && r != a) b = r;
        const bool same = a == b && posted2 == posted;
        const char* n = bench.noun;
        std::printf(
            "%-10s %ss %7d posted %7d | run %8.0f %ss/s (%6.2f s), round trips/%s %s | plain SQL %8.0f %ss/s (%6.2f s) | ratio %4.2f | %s\n",
            label, n, count, posted, count / tRun, n, tRun, n,
            runTrips < 0 ? "-" : qPrintable(QString::number(double(runTrips) / count, 'f', 1)), count / tRef, n, tRef, tRef / tRun,
            same ? "same rows" : qPrintable(QStringLiteral("DIFFERENT %1").arg(differences(a, b))));
        std::fflush(stdout);
    }
    dropServerCompanies(locRun, locRef);
    dropServerCompanies(locRun2, locRef2);
}

} // namespace kt7::bench

// The sample company as stored: written through the data engine into a real
// company database, and read back through it.
#include "sample/SampleCompany.h"
#include "SampleTestSupport.h"

#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/system/Environment.h"
#include "platform/system/Rounding.h"
#include "support/CompanyFixture.h"
#include "support/PgSupport.h"
#include "support/SampleCompanyFixture.h"

#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>
#include <algorithm>

using namespace kt7;
using namespace kt7::sample;
using kt7::sample::test::s;
using kt7::test::SampleCompanyFixture;

namespace {

Money cents(double amount) { return Money::fromCents(qint64(roundNearest(amount * 100))); }

// Runs a SELECT and hands each row to `row`. Table and field names are
// written [Name] and quoted for the engine.
void select(db::Database& company, const QStringList& sql, const std::function<void(const db::Query&)>& row, const QVariantMap& binds = {})
{
    static const QRegularExpression name(QStringLiteral("\\[(\\w+)\\]"));
    db::Query q(company);
    for (const QString& line : sql) q.lines() << QString(line).replace(name, QStringLiteral("\"\\1\""));
    for (auto it = binds.begin(); it != binds.end(); ++it) q.bind(it.key(), it.value());
    for (q.open(); q.next();) row(q);
}

qint64 scalar(db::Database& company, const QString& sql, const QVariantMap& binds = {})
{
    qint64 v = 0;
    select(
        company, {sql}, [&](const db::Query& q) { v = q.value(0).toLongLong(); }, binds);
    return v;
}

int rowCount(db::Database& company, const QString& table)
{
    db::Table t(company, table);
    t.open();
    return t.recordCount();
}

const std::pair<const char*, int> kRowCounts[] = {
    {"APInv", 12},   {"APInvCtl", 1},  {"APInvDet", 26}, {"ARInv", 12},    {"ARInvCtl", 1}, {"ARInvDet", 47}, {"Bank", 3},
    {"CBalance", 6}, {"Company", 1},   {"Currency", 3},  {"CustCtl", 1},   {"Customer", 7}, {"CusType", 3},   {"FStmt", 2},
    {"FStmtCtl", 1}, {"FStmtLAc", 33}, {"FStmtLin", 50}, {"FStmtLTo", 73}, {"GLAccnt", 72}, {"GLBudget", 16}, {"IAdjDet", 21},
    {"IAdjust", 3},  {"IBalance", 18}, {"IHist", 79},    {"IRecDet", 18},  {"IReceipt", 2}, {"Item", 12},     {"ItemCtl", 1},
    {"ItemType", 5}, {"JV", 34},       {"JVCtl", 1},     {"JVDet", 267},   {"Salesman", 3}, {"Tax", 3},       {"VBalance", 10},
    {"VendCtl", 1},  {"Vendor", 10},   {"VendType", 3},  {"Warehse", 2},
};

void expectSampleRowCounts(db::Database& company)
{
    for (const auto& [table, count] : kRowCounts) EXPECT_EQ(rowCount(company, s(table)), count) << table;
    for (const QString& table : sampleEmptyTables()) EXPECT_TRUE(company.tableEmpty(table)) << table.toStdString();
}

void expectEmpty(db::Database& company, const QString& except = {})
{
    for (const auto& [table, count] : kRowCounts)
        if (s(table) != except) {
            EXPECT_TRUE(company.tableEmpty(s(table))) << table;
        }
}

// Every voucher balances, and its amount is the sum of its debit lines.
void expectVouchersBalance(db::Database& company)
{
    int vouchers = 0;
    qint64 lines = 0;
    select(company,
           {"SELECT [JV].[JVID], [JV].[JVNumber], [JV].[JVAmount], COUNT([JVDet].[JVID]) AS Lines,", "  SUM([JVDet].[GLAmount]) AS Net,",
            "  SUM(CASE WHEN [JVDet].[GLAmount] > 0 THEN [JVDet].[GLAmount] ELSE 0 END) AS Debits",
            "FROM [JV] LEFT JOIN [JVDet] ON [JVDet].[JVID] = [JV].[JVID]", "GROUP BY [JV].[JVID], [JV].[JVNumber], [JV].[JVAmount]"},
           [&](const db::Query& q) {
               ++vouchers;
               lines += q.asLargeInt("Lines");
               SCOPED_TRACE(q.asInteger("JVNumber"));
               EXPECT_GT(q.asLargeInt("Lines"), 1);
               EXPECT_TRUE(q.asMoney("Net").isZero()) << q.asMoney("Net").toString(4).toStdString();
               EXPECT_EQ(q.asMoney("JVAmount"), q.asMoney("Debits"));
           });
    EXPECT_EQ(vouchers, 34);
    EXPECT_EQ(lines, 267);
}

// Every field of every stored row reads back as the sample gives it: named
// fields with their value (nothing cut, no money through a float, dates
// intact), the others null, auto-increment fields numbered by the engine.
void expectRowsReadBack(db::Database& company, const QList<SampleTable>& tables)
{
    for (const SampleTable& sample : tables) {
        db::Table t(company, sample.name);
        t.open();
        QList<qint64> ids;
        for (t.first(); !t.eof(); t.next()) ids << t.rowId();
        std::sort(ids.begin(), ids.end()); // append order
        ASSERT_EQ(ids.size(), sample.rows.size()) << sample.name.toStdString();
        for (int r = 0; r < ids.size(); ++r) {
            ASSERT_TRUE(t.gotoRowId(ids[r]));
            const SampleRow& row = sample.rows[r];
            for (const db::FieldDef& f : t.definition().fields) {
                SCOPED_TRACE(QStringLiteral("%1 row %2 field %3").arg(sample.name).arg(r).arg(f.name).toStdString());
                if (f.type == db::FieldType::AutoInc) {
                    EXPECT_FALSE(t.isNull(f.name));
                    continue;
                }
                const SampleValue v = row.value(f.name);
                switch (v.kind()) {
                case SampleValue::Null: EXPECT_TRUE(t.isNull(f.name)); break;
                case SampleValue::Integer: EXPECT_EQ(t.asInteger(f.name), v.toInt()); break;
                case SampleValue::Float: EXPECT_EQ(t.asFloat(f.name), v.toDouble()); break;
                case SampleValue::Boolean: EXPECT_EQ(t.asBoolean(f.name), v.toBool()); break;
                case SampleValue::Text: EXPECT_EQ(t.asString(f.name), v.toText()); break;
                case SampleValue::Date: EXPECT_EQ(t.asDate(f.name), v.toDate()); break;
                case SampleValue::Money: EXPECT_EQ(t.asMoney(f.name), v.toMoney()); break;
                }
            }
        }
    }
}

} // namespace

// ---------------------------------------------------------------- both engines

class SampleCompanyOnEngine : public ::testing::TestWithParam<db::Engine> {};

TEST_P(SampleCompanyOnEngine, StoresEveryRowAsGiven)
{
    KT7_SKIP_WITHOUT_PG(GetParam());
    SampleCompanyFixture sample(SampleCompanyFixture::defaultToday(), s("Canada"), GetParam());
    expectSampleRowCounts(sample.db());
    expectRowsReadBack(sample.db(), sampleCompanyRows(sample.dates(), SampleVariant::Canadian));
    expectVouchersBalance(sample.db());
    EXPECT_EQ(database::currentCompany(), &sample.db());
}

INSTANTIATE_TEST_SUITE_P(Engines, SampleCompanyOnEngine, ::testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL),
                         [](const auto& info) { return info.param == db::Engine::SQLite ? "SQLite" : "PostgreSQL"; });

// ---------------------------------------------------------------- stored data

class SampleCompanyStored : public ::testing::Test {
protected:
    static void SetUpTestSuite() { sample_ = new SampleCompanyFixture(); }
    static void TearDownTestSuite()
    {
        delete sample_;
        sample_ = nullptr;
    }
    db::Database& db() { return sample_->db(); }
    static SampleCompanyFixture* sample_;
};
SampleCompanyFixture* SampleCompanyStored::sample_ = nullptr;

// The counters continue after the highest keys and numbers of the stored rows.
TEST_F(SampleCompanyStored, CountersContinueAfterTheStoredKeys)
{
    struct Case {
        const char* counterTable;
        const char* counter;
        qint64 value;
        const char* table;
        const char* key; // nullptr: no documents numbered by it
    };
    const Case cases[] = {
        {"APInvCtl", "NextInvoiceID", 12, "APInv", "APInvoiceID"},
        {"ARInvCtl", "NextInvoiceID", 12, "ARInv", "ARInvoiceID"},
        {"ARInvCtl", "NextInvoiceNo", 10263, "ARInv", "InvoiceNo"},
        {"CustCtl", "NextCustomerNo", 1019, "Customer", "CustomerNo"},
        {"CustCtl", "NextCustomerID", 10018, "Customer", "CustomerID"},
        {"FStmtCtl", "NextStmtID", 3, "FStmt", nullptr},
        {"ItemCtl", "NextItemNo", 1018, "Item", "ItemNo"},
        {"ItemCtl", "NextItemID", 10004, "Item", "ItemID"},
        {"ItemCtl", "NextInvAdjustmentID", 4, "IAdjust", "AdjustmentID"},
        {"ItemCtl", "NextInvReceiptID", 3, "IReceipt", "ReceiptID"},
        {"ItemCtl", "NextInvReceiptNo", 1003, "IReceipt", "ReceiptNo"},
        {"JVCtl", "NextJVID", 34, "JV", "JVID"},
        {"JVCtl", "NextJVNumber", 1035, "JV", "JVNumber"},
        {"VendCtl", "NextVendorNo", 1011, "Vendor", "VendorNo"},
        {"VendCtl", "NextVendorID", 10010, "Vendor", "VendorID"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.counter);
        db::Table counter(db(), s(c.counterTable));
        counter.open();
        ASSERT_EQ(counter.recordCount(), 1);
        EXPECT_EQ(counter.asInteger(s(c.counter)), c.value);
        if (!c.key) continue;
        // Numbers may be stored as text (invoice and item numbers): compare as numbers.
        qint64 highest = 0;
        db::Table docs(db(), s(c.table));
        for (docs.open(); !docs.eof(); docs.next()) highest = std::max(highest, docs.value(s(c.key)).toLongLong());
        EXPECT_EQ(c.value, highest + 1);
    }
    // The statements are 0 and 1; 2 is never used.
    EXPECT_EQ(scalar(db(), s("SELECT MAX([StmtID]) FROM [FStmt]")), 1);
}

// Each AR invoice amounts to its lines plus its taxes; its taxable buckets
// hold its line totals by tax code. Each AP invoice amounts to its lines.
// Nothing is paid yet: every invoice owes its whole amount.
TEST_F(SampleCompanyStored, InvoiceAmountsAreLinesPlusTaxes)
{
    db::Table inv(db(), s("ARInv"));
    db::Table det(db(), s("ARInvDet"));
    det.setMaster(&inv, {s("ARInvoiceID")});
    int invoices = 0;
    for (inv.open(), det.open(); !inv.eof(); inv.next(), ++invoices) {
        SCOPED_TRACE(inv.asString(s("InvoiceNo")).toStdString());
        Money lines;
        QMap<QChar, Money> byCode;
        ASSERT_FALSE(det.isEmpty());
        for (det.first(); !det.eof(); det.next()) {
            const Money amount = cents(det.asFloat(s("Quantity")) * det.asMoney(s("UnitPrice")).toDouble());
            lines += amount;
            for (QChar code : det.asString(s("TaxCodes"))) byCode[code] += amount;
        }
        QMap<QString, Money> bucket;
        for (int b = 1; b <= 3; ++b) {
            const QString code = inv.asString(QStringLiteral("TaxableAmtCode%1").arg(b));
            const Money amount = inv.asMoney(QStringLiteral("TaxableAmount%1").arg(b));
            ASSERT_FALSE(code.isEmpty());
            EXPECT_EQ(amount, byCode.value(code.at(0))) << code.toStdString();
            bucket[code] = amount;
        }
        Money taxes;
        for (int t = 1; t <= 2; ++t) {
            const QString code = inv.asString(QStringLiteral("Tax%1Code").arg(t));
            if (!code.isEmpty()) taxes += cents(inv.asFloat(QStringLiteral("Tax%1Rate").arg(t)) * bucket.value(code).toDouble() / 100);
        }
        EXPECT_EQ(inv.asMoney(s("InvoiceAmount")), lines + taxes);
        EXPECT_EQ(inv.asMoney(s("Owing")), inv.asMoney(s("InvoiceAmount")));
    }
    EXPECT_EQ(invoices, 12);

    int apInvoices = 0;
    select(db(),
           {"SELECT [APInv].[InvoiceNo], [APInv].[InvoiceAmount], [APInv].[Owing], SUM([APInvDet].[GLAmount]) AS Lines",
            "FROM [APInv] JOIN [APInvDet] ON [APInvDet].[APInvoiceID] = [APInv].[APInvoiceID]",
            "GROUP BY [APInv].[APInvoiceID], [APInv].[InvoiceNo], [APInv].[InvoiceAmount], [APInv].[Owing]"},
           [&](const db::Query& q) {
               ++apInvoices;
               SCOPED_TRACE(q.asString("InvoiceNo").toStdString());
               EXPECT_EQ(q.asMoney("InvoiceAmount"), q.asMoney("Lines"));
               EXPECT_EQ(q.asMoney("Owing"), q.asMoney("InvoiceAmount"));
           });
    EXPECT_EQ(apInvoices, 12);
}

// Each customer's and vendor's balance row is the sum of what its open
// invoices owe; a customer without invoices (the cash customer) has none.
TEST_F(SampleCompanyStored, BalancesEqualOpenInvoices)
{
    struct Side {
        const char* master;
        const char* balances;
        const char* invoices;
        const char* key;
        int withBalance;
    };
    for (const Side& side : {Side{"Customer", "CBalance", "ARInv", "CustomerID", 6}, Side{"Vendor", "VBalance", "APInv", "VendorID", 10}}) {
        SCOPED_TRACE(side.balances);
        const QString key = s(side.key);
        QMap<qint64, Money> owing, balance;
        select(db(), {QStringLiteral("SELECT [%1], SUM([Owing]) AS Owing FROM [%2] GROUP BY [%1]").arg(key, s(side.invoices))},
               [&](const db::Query& q) { owing[q.asLargeInt(key)] = q.asMoney("Owing"); });
        select(db(), {QStringLiteral("SELECT [%1], [Balance] FROM [%2]").arg(key, s(side.balances))},
               [&](const db::Query& q) { balance[q.asLargeInt(key)] = q.asMoney("Balance"); });
        EXPECT_EQ(balance.size(), side.withBalance);
        EXPECT_EQ(balance, owing);
        // Every balance row belongs to a stored customer or vendor.
        const qint64 orphans = scalar(db(), QStringLiteral("SELECT COUNT(*) FROM [%1] WHERE [%2] NOT IN (SELECT [%2] FROM [%3])")
                                                .arg(s(side.balances), key, s(side.master)));
        EXPECT_EQ(orphans, 0);
    }
}

// Each on-hand quantity is the net of its item's history in its warehouse:
// counts (1) and receipts (3) add, sales (2) subtract.
TEST_F(SampleCompanyStored, OnHandIsTheNetOfTheHistory)
{
    QMap<std::pair<qint64, qint64>, double> net, onHand;
    select(db(),
           {"SELECT [ItemID], [WarehouseID],", "  SUM(CASE WHEN [TransType] = 2 THEN -[Quantity] ELSE [Quantity] END) AS Net",
            "FROM [IHist] GROUP BY [ItemID], [WarehouseID]"},
           [&](const db::Query& q) {
               net[{q.asLargeInt("ItemID"), q.asLargeInt("WarehouseID")}] = q.asFloat("Net");
           });
    select(db(), {"SELECT [ItemID], [WarehouseID], [QtyOnHand] FROM [IBalance]"}, [&](const db::Query& q) {
        onHand[{q.asLargeInt("ItemID"), q.asLargeInt("WarehouseID")}] = q.asFloat("QtyOnHand");
    });
    EXPECT_EQ(onHand.size(), 18);
    EXPECT_EQ(onHand, net);
    EXPECT_EQ(scalar(db(), s("SELECT COUNT(*) FROM [IHist] WHERE [TransType] NOT IN (1, 2, 3)")), 0);
    // The history is numbered by the engine, 1 to 79 in the order written.
    EXPECT_EQ(scalar(db(), s("SELECT MIN([IHistID]) FROM [IHist]")), 1);
    EXPECT_EQ(scalar(db(), s("SELECT MAX([IHistID]) FROM [IHist]")), 79);
}

// ---------------------------------------------------------------- dates and variants

// For a "today" in several months, January and a leap-year February among
// them: the vouchers balance, and every document lies in the current month,
// the previous one, or (the two setup vouchers only) the month before last.
TEST(SampleCompanyDates, FollowTodayAcrossTheYear)
{
    const QDate days[] = {QDate(2027, 1, 2), QDate(2028, 2, 29), QDate(2027, 3, 15), QDate(2027, 12, 31)};
    for (const QDate& today : days) {
        SCOPED_TRACE(today.toString(Qt::ISODate).toStdString());
        SampleCompanyFixture sample(today, s("France"));
        db::Database& company = sample.db();
        const SampleDates d = sample.dates();
        expectVouchersBalance(company);

        const QDate beforeLast(d.beforeLastYear, d.beforeLastMonth, 1);
        const QDate previous(d.prevYear, d.prevMonth, 1);
        const QDate thisMonth(d.thisYear, d.thisMonth, 1);
        const QDate endOfThisMonth = thisMonth.addMonths(1).addDays(-1);
        auto period = [](const db::Table& t) { return std::make_pair(t.asInteger(s("GLYear")), t.asInteger(s("GLPeriod"))); };

        int setup = 0;
        db::Table jv(company, s("JV"));
        for (jv.open(); !jv.eof(); jv.next()) {
            const QDate date = jv.asDate(s("TransDate"));
            const auto p = period(jv);
            EXPECT_EQ(p, std::make_pair(date.year(), date.month())) << jv.asInteger(s("JVNumber"));
            if (date < previous) {
                ++setup;
                EXPECT_GE(date, beforeLast);
            }
            EXPECT_LE(date, endOfThisMonth);
        }
        EXPECT_EQ(setup, 2);

        for (const char* table : {"ARInv", "APInv"}) {
            db::Table inv(company, s(table));
            for (inv.open(); !inv.eof(); inv.next()) {
                const QDate date = inv.asDate(s("InvoiceDate"));
                EXPECT_GE(date, previous) << table;
                EXPECT_LE(date, endOfThisMonth) << table;
                EXPECT_EQ(period(inv), std::make_pair(date.year(), date.month())) << table;
            }
        }
        db::Table hist(company, s("IHist"));
        for (hist.open(); !hist.eof(); hist.next()) {
            EXPECT_GE(hist.asDate(s("TransDate")), previous);
            EXPECT_LE(hist.asDate(s("TransDate")), endOfThisMonth);
        }

        db::Table co(company, s("Company"));
        co.open();
        EXPECT_EQ(co.asInteger(s("FiscalYear")), d.beforeLastYear);
        // The budget is this year's.
        EXPECT_EQ(scalar(company, s("SELECT COUNT(*) FROM [GLBudget] WHERE [GLYear] <> :year"), {{s("year"), d.thisYear}}), 0);
    }
}

// The country of the user's locale picks the variant; the company record and
// the variant's texts are stored.
TEST(SampleCompanyVariants, LocaleCountryPicksTheVariant)
{
    struct Case {
        const char* localeCountry;
        const char* englishName;
        const char* companyName;
        const char* payablesAccount; // account 23's name
    };
    const Case cases[] = {
        {"CA", "Canada", "Sample Data (Canadian)", "Accounts Payable - CAD"},
        {"US", "United States", "Sample Data", "Accounts Payable - Domestic"},
        {"", "unknown", "Sample Data", "Accounts Payable - Domestic"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.localeCountry);
        FixedLocale locale(s(c.localeCountry), s("M/d/yyyy"), QLatin1Char('/'));
        setLocaleInfo(&locale);
        EXPECT_EQ(localeCountryName(), s(c.englishName));

        // What start-up hands to the New Company dialog.
        std::function<void(db::Database&)> filler;
        registerSampleCompany([&](std::function<void(db::Database&)> f) { filler = std::move(f); });
        ASSERT_TRUE(filler);
        kt7::test::TempCompany company;
        filler(company.db());
        setLocaleInfo(nullptr);

        db::Table co(company.db(), s("Company"));
        co.open();
        ASSERT_EQ(co.recordCount(), 1);
        EXPECT_EQ(co.asString(s("CompanyName")), s(c.companyName));
        EXPECT_EQ(co.asString(s("ApplicationVersion")), s("2008.5"));
        db::Table account(company.db(), s("GLAccnt"));
        account.open();
        ASSERT_TRUE(account.locate({s("GLAccountID")}, {23}));
        EXPECT_EQ(account.asString(s("AccountName")), s(c.payablesAccount));
    }
}

// ---------------------------------------------------------------- failures

// A failure part-way through rolls every table back, reports the engine's
// error, and leaves a company that can be filled again.
TEST(SampleCompanyFailure, LeavesTheCompanyEmptyAndRefillable)
{
    FixedClock clock(QDate(2027, 3, 10));
    setClock(&clock);
    const QList<SampleTable> rows = sampleCompanyRows(s("Canada"));

    // Vendor is filled late: a row already holding the first sample vendor's
    // key makes the fill fail after most tables are written.
    {
        kt7::test::TempCompany company;
        db::Database& co = company.db();
        const SampleRow* firstVendor = nullptr;
        for (const auto& t : rows)
            if (t.name == s("Vendor")) firstVendor = &t.rows.first();
        ASSERT_TRUE(firstVendor);
        db::Table vendor(co, s("Vendor"));
        vendor.open();
        vendor.append();
        vendor.setValue(s("VendorID"), firstVendor->value(s("VendorID")).toInt());
        vendor.setValue(s("VendorName"), s("Already here"));
        vendor.post();

        try {
            CreateSampleData(co, s("Canada"));
            ADD_FAILURE() << "the fill succeeded over an existing vendor";
        } catch (const db::DbError& e) {
            EXPECT_EQ(e.code(), db::ErrDuplicateKey) << e.what();
        }
        expectEmpty(co, s("Vendor"));
        EXPECT_EQ(rowCount(co, s("Vendor")), 1);

        vendor.first();
        vendor.remove();
        CreateSampleData(co, s("Canada"));
        expectSampleRowCounts(co);
        expectVouchersBalance(co);

        // Filling a second time fails at once and keeps the first fill as it was.
        EXPECT_THROW(CreateSampleData(co, s("Canada")), db::DbError);
        expectSampleRowCounts(co);
    }

    // Another workstation holding a table: refused before anything is written.
    {
        kt7::test::TempCompany company;
        auto other = database::openCompanyDatabase(company.location());
        ASSERT_TRUE(other->lockTable(s("JVDet")));
        try {
            CreateSampleData(company.db(), s("Canada"));
            ADD_FAILURE() << "the fill succeeded while another session held a table";
        } catch (const db::DbError& e) {
            EXPECT_EQ(e.code(), db::ErrRecordLocked) << e.what();
        }
        expectEmpty(company.db());
        other->unlockTable(s("JVDet"));
        CreateSampleData(company.db(), s("Canada"));
        expectSampleRowCounts(company.db());
    }
    setClock(nullptr);
}

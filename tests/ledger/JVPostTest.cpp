// Posting journal vouchers into ledger history and period balances, and
// unposting them again.
#include "ledger/JVPosting.h"
#include "ledger/JVForm.h"
#include "ledger/JVUnpost.h"
#include "ledger/JVsPostForm.h"

#include "database/CompanyDatabase.h"
#include "platform/db/Query.h"
#include "platform/system/Error.h"
#include "platform/ui/WindowRegistry.h"
#include "support/CompanyFixture.h"
#include "support/EngineSchema.h"
#include "support/PgSupport.h"
#include "support/ScriptedPrompt.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QPushButton>
#include <QThread>
#include <QLabel>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <optional>

using namespace kt7;
using kt7::Money;
using ledger::JVLine;

namespace {

using Sub = std::optional<int>;

// One detail line of a test voucher: the account id, a signed amount in cents (positive is a
// debit, as voucher() totals only positive amounts), and an optional first sub-account that is
// stored as NULL when empty.
struct Line {
    int account;
    qint64 cents;
    Sub sub1 = std::nullopt;
};

// A test voucher, usually built positionally as {year, period, autoReverse, source, transType,
// lines}. Zero in vendorId or apInvoiceId means no back-link and is written as NULL.
struct Voucher {
    int year = 2008;
    int period = 5;
    bool autoReverse = false;
    QString source = QStringLiteral("GL");
    QString transType = QStringLiteral("JV");
    QList<Line> lines{};
    int vendorId = 0, apInvoiceId = 0;
};

// A company's ledger tables, written and read directly through the engine.
class Books {
public:
    // Holds only a reference, so the database must outlive the Books. Account and voucher ids come
    // from the counters below and start at 1 in every new Books.
    explicit Books(db::Database& db) : db_(db) {}

    // The id comes from lastAccount_, not from the database. In a fresh Books the first account is
    // 1 and the second is 2, and raw SQL that names "GLAccountID" = 1 or 2 relies on that.
    int account(const QString& number)
    {
        const int id = ++lastAccount_;
        db::Query q(db_);
        q.lines() << R"(INSERT INTO "GLAccnt" ("GLAccountID", "GLAccount", "AccountName", "AccountType"))"
                  << "VALUES (:id, :number, :name, 1)";
        q.bind("id", id);
        q.bind("number", number);
        q.bind("name", QString(QStringLiteral("Account ") + number));
        q.exec();
        return id;
    }

    // Writes an unposted voucher header and its lines, and returns the id taken from lastJV_.
    // JVNumber is always 1000 + id, so voucher 3 is number 1003; the expected history rows and
    // not-posted messages are built from that.
    int voucher(const Voucher& v)
    {
        const int id = ++lastJV_;
        db::Query q(db_);
        q.lines() << R"(INSERT INTO "JV" ("JVID", "GLYear", "GLPeriod", "JVNumber", "Source", "TransType", "TransDate",)"
                  << R"( "TransDescription", "VendorID", "APInvoiceID", "JVAmount", "Posted", "AutoReverse"))"
                  << "VALUES (:id, :year, :period, :number, :source, :type, :date, :text, :vendor, :invoice, :amount, :posted, :rev)";
        qint64 debit = 0;
        for (const Line& l : v.lines) debit += l.cents > 0 ? l.cents : 0;
        q.bind("id", id);
        q.bind("year", v.year);
        q.bind("period", v.period);
        q.bind("number", 1000 + id);
        q.bind("source", v.source);
        q.bind("type", v.transType);
        // The period is used as the calendar month and the day is fixed at 15, so period 12 of
        // 2008 is dated 2008-12-15, which is the date the history checks expect.
        q.bind("date", QDate(v.year, v.period, 15));
        q.bind("text", QStringLiteral("Voucher %1").arg(id));
        // Zero ids become NULL rather than 0, so a sub-ledger link exists only on vouchers that
        // set one.
        q.bind("vendor", v.vendorId ? QVariant(v.vendorId) : QVariant());
        q.bind("invoice", v.apInvoiceId ? QVariant(v.apInvoiceId) : QVariant());
        q.bind("amount", QVariant::fromValue(Money::fromCents(debit)));
        q.bind("posted", false);
        q.bind("rev", v.autoReverse);
        q.exec();
        // Seq runs from 1 in list order. The beforeLine hook and expectAllOrNothing's ORDER BY
        // both identify lines by this number.
        int seq = 0;
        for (const Line& l : v.lines) {
            db::Query d(db_);
            d.lines() << R"(INSERT INTO "JVDet" ("JVID", "Seq", "GLAccountID", "SubAccount1ID", "GLAmount"))"
                      << "VALUES (:id, :seq, :account, :sub1, :amount)";
            d.bind("id", id);
            d.bind("seq", ++seq);
            d.bind("account", l.account);
            // An absent sub-account is NULL, which actualCents matches with IS NULL and which
            // actualSnapshot turns into an empty string.
            d.bind("sub1", l.sub1 ? QVariant(*l.sub1) : QVariant());
            d.bind("amount", QVariant::fromValue(Money::fromCents(l.cents)));
            d.exec();
        }
        return id;
    }

    // Returns false when no JV row has this id, so a deleted voucher reads as unposted.
    bool posted(int jvId)
    {
        db::Query q(db_);
        q.lines() << R"(SELECT "Posted" FROM "JV" WHERE "JVID" = :id)";
        q.bind("id", jvId);
        q.open();
        return q.next() && q.asBoolean("Posted");
    }

    // Counts the GLHist rows linked by JVID. A reversing voucher should have two per line: one in
    // its period and one in the next.
    int historyRows(int jvId)
    {
        db::Query q(db_);
        q.lines() << R"(SELECT COUNT(*) FROM "GLHist" WHERE "JVID" = :id)";
        q.bind("id", jvId);
        q.open();
        q.next();
        return q.value(0).toInt();
    }

    // Counts history rows for every voucher, including rows whose JVID is NULL.
    int allHistoryRows() { return scalar(R"(SELECT COUNT(*) FROM "GLHist")").toInt(); }

    // Amount of one period column of a balance row; nullopt when the row is missing.
    std::optional<qint64> actualCents(int account, Sub sub1, int year, int period)
    {
        // The column name is built from the period, so only periods 1 to 12 name a real column.
        // One row per account, sub-account set and year holds all twelve periods.
        db::Query q(db_);
        q.lines() << QStringLiteral(R"(SELECT "Amount%1" AS A FROM "GLActual")").arg(period)
                  << R"(WHERE "GLAccountID" = :a AND "GLYear" = :y)"
                  << (sub1 ? R"(AND "SubAccount1ID" = :s)" : R"(AND "SubAccount1ID" IS NULL)")
                  << R"(AND "SubAccount2ID" IS NULL AND "SubAccount3ID" IS NULL)";
        // The sub-account filter is chosen above: an empty sub1 matches only rows with no first
        // sub-account, so the plain account row and a sub-account row are never added together.
        q.bind("a", account);
        q.bind("y", year);
        if (sub1) q.bind("s", *sub1);
        q.open();
        // A missing row gives nullopt, which never equals 0. An EXPECT_EQ against 0 therefore also
        // requires that the row exists.
        if (!q.next()) return std::nullopt;
        // Money units divided by 100 give the cents the tests compare with. For example, the
        // 100000 units stored in a raw insert read back as 1000.
        const qint64 cents = q.asMoney("A").units() / 100;
        // More than one row for the same account reference and year would mean posting inserted a
        // duplicate instead of adding into the existing row.
        EXPECT_FALSE(q.next()) << "one balance row per account reference and year";
        return cents;
    }

    // Number of balance rows, all accounts and years together.
    int actualRows() { return scalar(R"(SELECT COUNT(*) FROM "GLActual")").toInt(); }

    // Every balance row with all thirteen amounts, for before/after comparisons.
    std::map<QString, QList<qint64>> actualSnapshot()
    {
        // Keyed by "account/sub1/sub2/sub3/year". The values are the raw large-int units of
        // OpeningBal followed by Amount1 to Amount12, thirteen in all.
        std::map<QString, QList<qint64>> out;
        db::Query q(db_);
        q.lines() << R"(SELECT * FROM "GLActual")";
        // Reads every balance row, of every account and year, into the map.
        for (q.open(); q.next();) {
            // Each arg call fills the lowest remaining placeholder, so the three strings fill %2
            // to %4 at once and the year fills %5. Rent with sub-account 3 in 2008 gives
            // "3/3///2008".
            const QString key =
                QStringLiteral("%1/%2/%3/%4/%5")
                    .arg(q.asInteger("GLAccountID"))
                    .arg(q.value("SubAccount1ID").toString(), q.value("SubAccount2ID").toString(), q.value("SubAccount3ID").toString())
                    .arg(q.asInteger("GLYear"));
            // The list starts with OpeningBal so that index 0 is the opening balance and index p
            // is period p.
            QList<qint64> amounts{q.asLargeInt("OpeningBal")};
            for (int i = 1; i <= 12; ++i) amounts << q.asLargeInt(QStringLiteral("Amount%1").arg(i));
            out[key] = amounts;
        }
        return out;
    }

    // The sum of every balance amount: zero while the ledger is in balance.
    qint64 trialBalance()
    {
        // COALESCE turns NULL columns into zero, so rows that only have some periods filled still
        // add up. The sum is in raw units over every row, opening balances included.
        QStringList terms{R"(COALESCE("OpeningBal", 0))"};
        for (int i = 1; i <= 12; ++i) terms << QStringLiteral(R"(COALESCE("Amount%1", 0))").arg(i);
        return scalar(QStringLiteral(R"(SELECT COALESCE(SUM(%1), 0) FROM "GLActual")").arg(terms.join(" + "))).toLongLong();
    }

    // Returns an invalid QVariant when there is no row, which callers' toInt() or toLongLong()
    // read as 0.
    QVariant scalar(const QString& sql)
    {
        db::Query q(db_);
        q.lines() << sql;
        q.open();
        return q.next() ? q.value(0) : QVariant();
    }

    // Runs a statement with no result, used for raw setup and for clearing history.
    void exec(const QString& sql)
    {
        db::Query q(db_);
        q.lines() << sql;
        q.exec();
    }

private:
    // Every query of this helper goes through this one connection, so it sees that connection's
    // own uncommitted work.
    db::Database& db_;
    // Source of account ids; starts at 0 so the first id handed out is 1.
    int lastAccount_ = 0;
    // Source of voucher ids and, through 1000 + id, of voucher numbers.
    int lastJV_ = 0;
};

// Checks every voucher is either fully posted (flag, history rows, balances)
// or not at all, and that the balances are exactly the posted vouchers' lines.
void expectAllOrNothing(db::Database& db, Books& books)
{
    // Expected period amounts for each account, first sub-account (an empty string for NULL), year
    // and period, in raw units as read from JVDet.
    std::map<std::tuple<int, QString, int, int>, qint64> expected; // account, sub1, year, period
    db::Query q(db);
    q.lines()
        << R"(SELECT J."JVID", J."Posted", J."AutoReverse", J."GLYear", J."GLPeriod", D."GLAccountID", D."SubAccount1ID", D."GLAmount")"
        << R"(FROM "JV" J JOIN "JVDet" D ON D."JVID" = J."JVID" ORDER BY J."JVID", D."Seq")";
    std::map<int, std::pair<bool, int>> vouchers; // posted, history rows it should have
    // The inner join means a voucher with no lines adds nothing here.
    for (q.open(); q.next();) {
        const int id = q.asInteger("JVID");
        const bool posted = q.asBoolean("Posted"), reverses = q.asBoolean("AutoReverse");
        vouchers[id].first = posted;
        vouchers[id].second += reverses ? 2 : 1;
        // Unposted vouchers must leave no trace in the balances.
        if (!posted) continue;
        const int account = q.asInteger("GLAccountID"), year = q.asInteger("GLYear"), period = q.asInteger("GLPeriod");
        const QString sub = q.value("SubAccount1ID").toString();
        const qint64 amount = q.asLargeInt("GLAmount");
        expected[{account, sub, year, period}] += amount;
        // A reversing voucher's line is taken back out in the following period, so its net over
        // the two periods is zero. Period 12 of 2008 goes to 2009/1.
        if (reverses) {
            const ledger::YearPeriod next = ledger::periodAfter(year, period);
            expected[{account, sub, next.year, next.period}] -= amount;
        }
    }
    // Only nonzero period cells are collected. OpeningBal is left out because posting never writes
    // it.
    std::map<std::tuple<int, QString, int, int>, qint64> actual;
    db::Query a(db);
    a.lines() << R"(SELECT * FROM "GLActual")";
    // Reads every period column of every balance row so that all nonzero cells are compared.
    for (a.open(); a.next();)
        for (int p = 1; p <= 12; ++p)
            if (const qint64 v = a.asLargeInt(QStringLiteral("Amount%1").arg(p)))
                actual[{a.asInteger("GLAccountID"), a.value("SubAccount1ID").toString(), a.asInteger("GLYear"), p}] = v;
    // Totals that cancel to zero are dropped because actual omits zero cells. For example, a
    // zero-amount line, or a line and its reversal landing on one key.
    std::erase_if(expected, [](const auto& e) { return e.second == 0; });
    // Any extra, missing or different cell means some voucher was only partly posted or posted
    // twice.
    EXPECT_EQ(actual, expected);
    // Opening balances count too, so tests that seed them seed amounts that cancel.
    EXPECT_EQ(books.trialBalance(), 0);
}

// A fresh run each call. The lock callback always answers false, so a locked table is not waited
// for.
ledger::JVPostingResult postAll(db::Database& db, ledger::JVPostingHooks hooks = {})
{
    ledger::JVPostingRun run(db);
    run.setHooks(std::move(hooks));
    return run.run([](const QString&) { return false; });
}

// ---------------------------------------------------------------- posting

class PostingTest : public ::testing::TestWithParam<db::Engine> {};

// One run over vouchers of several shapes: reversing, two lines on one account, with and without a
// sub-account, sub-ledger, empty, and out of balance. It then checks history rows, balances and a
// repeat run.
TEST_P(PostingTest, PostsHistoryAndBalances)
{
    KT7_SKIP_WITHOUT_PG(GetParam());
    test::TempCompany company(GetParam());
    db::Database& db = company.db();
    Books b(db);
    const int cash = b.account("1000"), sales = b.account("4000"), rent = b.account("5000");

    // An existing balance row takes the amounts in.
    b.exec(
        R"(INSERT INTO "GLActual" ("GLAccountID", "GLYear", "ActualBudget", "OpeningBal", "Amount5") VALUES (1, 2008, 'A', 700000, 100000))");
    // The sales row (account 2) carries -700000 opening and -100000 in period 5 against cash's
    // +700000 and +100000, so the seeded rows leave the trial balance at zero.
    b.exec(R"(INSERT INTO "GLActual" ("GLAccountID", "GLYear", "ActualBudget", "OpeningBal") VALUES (2, 2008, 'A', -700000))");
    b.exec(R"(UPDATE "GLActual" SET "Amount5" = -100000 WHERE "GLAccountID" = 2)");

    // Period 12 with autoReverse set, so its reversal must land in period 1 of 2009.
    Voucher yearEnd{2008, 12, true};
    yearEnd.lines = {{rent, 12345}, {cash, -12345}};
    const int reversing = b.voucher(yearEnd);
    // Two debits on cash in one voucher must add into a single balance cell but stay two history
    // rows.
    const int twoLinesOneAccount = b.voucher({2008, 5, false, "GL", "JV", {{cash, 3000}, {cash, 2000}, {sales, -5000}}});
    const int subAccounts = b.voucher({2008, 5, false, "GL", "JV", {{rent, 700}, {rent, -700, 3}}});
    // An AP invoice voucher whose vendor and invoice ids should be copied onto its history rows.
    Voucher ap{2008, 6, false, "AP", "Inv", {{rent, 9900}, {cash, -9900}}};
    ap.vendorId = 7;
    ap.apInvoiceId = 9;
    const int apVoucher = b.voucher(ap);
    // A voucher with no lines is in balance and is posted, but writes no history.
    const int empty = b.voucher({2008, 5, false, "GL", "JV", {}});
    // Debits of 100 against credits of 99 leave this voucher unposted with the OutOfBalance
    // reason.
    const int unbalanced = b.voucher({2008, 5, false, "GL", "JV", {{cash, 100}, {sales, -99}}});

    const ledger::JVPostingResult r = postAll(db);
    EXPECT_EQ(r.posted, 5);
    EXPECT_EQ(r.postedElsewhere, 0);
    ASSERT_EQ(r.notPosted.size(), 1);
    EXPECT_EQ(r.notPosted[0].jvId, unbalanced);
    EXPECT_EQ(r.notPosted[0].reason, ledger::JVNotPosted::Reason::OutOfBalance);
    EXPECT_FALSE(b.posted(unbalanced));
    EXPECT_EQ(b.historyRows(unbalanced), 0);
    for (int id : {reversing, twoLinesOneAccount, subAccounts, apVoucher, empty}) EXPECT_TRUE(b.posted(id)) << id;

    // Period 12 reverses into period 1 of the next year, line by line.
    db::Query h(db);
    // In GLHistID order each line's row is followed by its reversal, as want shows.
    h.lines() << R"(SELECT * FROM "GLHist" WHERE "JVID" = :id ORDER BY "GLHistID")";
    h.bind("id", reversing);
    struct Row {
        int account, year, period;
        QString type;
        qint64 cents;
    };
    QList<Row> rows;
    // Collects each history row and checks that the header fields are copied from the voucher.
    for (h.open(); h.next();) {
        rows.push_back({h.asInteger("GLAccountID"), h.asInteger("GLYear"), h.asInteger("GLPeriod"), h.asString("TransType"),
                        h.asMoney("Amount").units() / 100});
        EXPECT_EQ(h.asInteger("JVNumber"), 1000 + reversing);
        EXPECT_EQ(h.asDate("TransDate"), QDate(2008, 12, 15));
        EXPECT_EQ(h.asString("Source"), "GL");
        EXPECT_EQ(h.asString("TransDescription"), QStringLiteral("Voucher %1").arg(reversing));
    }
    ASSERT_EQ(rows.size(), 4);
    // The reversal rows carry type JVR and the negated amount in 2009/1.
    const Row want[] = {
        {rent, 2008, 12, "JV", 12345}, {rent, 2009, 1, "JVR", -12345}, {cash, 2008, 12, "JV", -12345}, {cash, 2009, 1, "JVR", 12345}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(rows[i].account, want[i].account) << i;
        EXPECT_EQ(rows[i].year, want[i].year) << i;
        EXPECT_EQ(rows[i].period, want[i].period) << i;
        EXPECT_EQ(rows[i].type, want[i].type) << i;
        EXPECT_EQ(rows[i].cents, want[i].cents) << i;
    }
    EXPECT_EQ(b.actualCents(rent, {}, 2008, 12), 12345 + 9900 * 0);
    // The reversal needs a 2009 balance row that did not exist, so posting inserts it.
    EXPECT_EQ(b.actualCents(rent, {}, 2009, 1), -12345);
    EXPECT_EQ(b.actualCents(cash, {}, 2009, 1), 12345);

    // Two lines on one account add into the existing row; other columns untouched.
    EXPECT_EQ(b.actualCents(cash, {}, 2008, 5), 1000 + 5000);
    EXPECT_EQ(b.actualCents(sales, {}, 2008, 5), -1000 - 5000);
    // Only the period column changes; the opening balance seeded in the row stays as it was.
    EXPECT_EQ(b.scalar(R"(SELECT "OpeningBal" FROM "GLActual" WHERE "GLAccountID" = 1 AND "GLYear" = 2008)").toLongLong(), 700000);
    // With and without a sub-account: two rows.
    EXPECT_EQ(b.actualCents(rent, {}, 2008, 5), 700);
    // The -700 line on sub-account 3 goes to its own row, apart from rent's plain +700.
    EXPECT_EQ(b.actualCents(rent, 3, 2008, 5), -700);
    EXPECT_EQ(b.actualCents(rent, {}, 2008, 6), 9900);
    // A balance row inserted by posting is marked 'A', like the seeded actual rows.
    EXPECT_EQ(b.scalar(R"(SELECT "ActualBudget" FROM "GLActual" WHERE "GLAccountID" = 3 AND "SubAccount1ID" = 3)").toString(), "A");
    // Three lines give three history rows, even though two of them share one balance cell.
    EXPECT_EQ(b.historyRows(twoLinesOneAccount), 3);
    EXPECT_EQ(b.historyRows(empty), 0);

    // Back-links of a sub-ledger voucher, 0 where it has none; flags cleared.
    db::Query l(db);
    l.lines() << R"(SELECT * FROM "GLHist" WHERE "JVID" = :id)";
    l.bind("id", apVoucher);
    int apRows = 0;
    // Checks every history row of the AP voucher for the copied links and zeroed flags.
    for (l.open(); l.next(); ++apRows) {
        EXPECT_EQ(l.asString("Source"), "AP");
        EXPECT_EQ(l.asString("TransType"), "Inv");
        EXPECT_EQ(l.asInteger("VendorID"), 7);
        EXPECT_EQ(l.asInteger("APInvoiceID"), 9);
        // Links the voucher does not have are written as 0 rather than NULL.
        for (const char* f : {"ChequeID", "CustomerID", "ARInvoiceID", "PaymentID"}) {
            EXPECT_FALSE(l.value(f).isNull()) << f;
            EXPECT_EQ(l.asInteger(f), 0) << f;
        }
        EXPECT_FALSE(l.value("Reconciled").isNull());
        EXPECT_FALSE(l.asBoolean("Reconciled"));
        EXPECT_FALSE(l.asBoolean("Reconciling"));
    }
    EXPECT_EQ(apRows, 2);
    EXPECT_EQ(b.trialBalance(), 0);

    // A second run finds only the voucher that is out of balance.
    const ledger::JVPostingResult again = postAll(db);
    EXPECT_EQ(again.posted, 0);
    EXPECT_EQ(again.notPosted.size(), 1);
    // 4 rows for the reversing voucher, 3 for two-lines-one-account, 2 for sub-accounts, 2 for AP
    // and none for the empty one: nothing was written twice.
    EXPECT_EQ(b.allHistoryRows(), 4 + 3 + 2 + 2);
}

// A description beginning with U+FEFF or U+FFFE (a text copied from a file
// saved with a byte-order mark) reaches the history as it is, byte for byte.
TEST_P(PostingTest, ADescriptionBeginningWithAByteOrderMarkReachesTheHistoryAsItIs)
{
    KT7_SKIP_WITHOUT_PG(GetParam());
    test::TempCompany company(GetParam());
    db::Database& db = company.db();
    Books b(db);
    const int cash = b.account("1000"), sales = b.account("4000");
    QHash<int, QString> typed;
    // Each text starts with one or two byte-order-mark characters. Each one is put on a fresh
    // balanced voucher after it is written.
    for (const QString& text : {QStringLiteral(u"\uFEFFABC"), QStringLiteral(u"\uFFFEABC"), QStringLiteral(u"\uFEFF\uFEFFABC")}) {
        const int id = b.voucher({2008, 5, false, "GL", "JV", {{cash, 100}, {sales, -100}}});
        db::Query q(db);
        q.lines() << R"(UPDATE "JV" SET "TransDescription" = :text WHERE "JVID" = :id)";
        q.bind("text", text);
        q.bind("id", id);
        q.exec();
        typed.insert(id, text);
    }
    EXPECT_EQ(postAll(db).posted, 3);

    db::Query h(db);
    // Each engine has its own way of showing the stored text as hex of its UTF-8 bytes, so the
    // comparison is of bytes, not of decoded strings.
    h.lines() << (GetParam() == db::Engine::SQLite
                      ? R"(SELECT "JVID", hex(CAST("TransDescription" AS BLOB)) FROM "GLHist")"
                      : R"(SELECT "JVID", encode(convert_to("TransDescription", 'UTF8'), 'hex') FROM "GLHist")");
    int rows = 0;
    for (h.open(); h.next(); ++rows)
        EXPECT_EQ(h.value(1).toString().toLower(), QString::fromLatin1(typed.value(h.value(0).toInt()).toUtf8().toHex()))
            << "JV " << h.value(0).toInt();
    // Three vouchers of two lines, none reversing, give six rows.
    EXPECT_EQ(rows, 6);
}

TEST_P(PostingTest, FailureOnSecondLineRollsBackThatVoucherOnly)
{
    KT7_SKIP_WITHOUT_PG(GetParam());
    test::TempCompany company(GetParam());
    db::Database& db = company.db();
    Books b(db);
    const int a = b.account("1000"), c = b.account("2000"), d = b.account("3000");
    QList<int> ids;
    // Five three-line vouchers in period 3, and only the third (i == 2) reverses. Account a gets
    // 500 + i from voucher i.
    for (int i = 0; i < 5; ++i) ids << b.voucher({2008, 3, i == 2, "GL", "JV", {{a, 500 + i}, {c, -400}, {d, -100 - i}}});

    ledger::JVPostingHooks hooks;
    hooks.beforeLine = [&](const JVLine& l) {
        if (l.jvId == ids[2] && l.seq == 2) throw db::DbError(db::ErrGeneral, "disk full");
    };
    // The error reaches the caller instead of being recorded as a not-posted voucher.
    EXPECT_THROW(postAll(db, hooks), db::DbError);
    // The first two vouchers were finished before the failure and stay posted.
    EXPECT_TRUE(b.posted(ids[0]));
    EXPECT_TRUE(b.posted(ids[1]));
    // The failed voucher and the two after it are all left unposted: the run stops at the error.
    for (int i = 2; i < 5; ++i) EXPECT_FALSE(b.posted(ids[i])) << i;
    EXPECT_EQ(b.historyRows(ids[2]), 0);
    // Account a's 2008 row already exists from the posted vouchers, so this expects a zero Amount4
    // in that row, not a missing row.
    EXPECT_EQ(b.actualCents(a, {}, 2008, 4), 0) << "the failed voucher's reversal stays unwritten";
    // Only vouchers 0 and 1 count: 500 + 501.
    EXPECT_EQ(b.actualCents(a, {}, 2008, 3), 500 + 501);
    expectAllOrNothing(db, b);

    // The table locks were released: the next run posts the rest.
    const ledger::JVPostingResult r = postAll(db);
    EXPECT_EQ(r.posted, 3);
    expectAllOrNothing(db, b);
    // Voucher 2 is the only reversing one, so period 4 holds -(500 + 2).
    EXPECT_EQ(b.actualCents(a, {}, 2008, 4), -502);
}

// A period balance goes up to the last unit of the range exactly; a voucher
// that would carry it further is left unposted whole (history and its other
// balance rows too), named, and the run goes on.
TEST_P(PostingTest, AVoucherThatWouldCarryABalancePastTheRangeIsNamed)
{
    KT7_SKIP_WITHOUT_PG(GetParam());
    test::TempCompany company(GetParam());
    db::Database& db = company.db();
    Books b(db);
    const int cash = b.account("1000"), sales = b.account("4000"), rent = b.account("5000");
    // Seeded directly in raw units into cash's period 5 column.
    const qint64 start = Money::MaxUnits - 7 - 100000 * 100; // 1000.00 short of the last whole cent
    b.exec(QStringLiteral(R"(INSERT INTO "GLActual" ("GLAccountID", "GLYear", "ActualBudget", "Amount5") VALUES (%1, 2008, 'A', %2))")
               .arg(cash)
               .arg(start));
    // Adds 100000 cents, that is 100000 * 100 units, which brings cash exactly to MaxUnits - 7 and
    // still in range.
    const int toTheEnd = b.voucher({2008, 5, false, "GL", "JV", {{cash, 100000}, {sales, -100000}}});
    // One more cent on cash would pass the range. Its other line on rent and its reversal must be
    // undone with it.
    const int past = b.voucher({2008, 5, true, "GL", "JV", {{rent, -1}, {cash, 1}}});
    // Comes after the refused voucher and must still post, so the run carries on past a refusal.
    const int after = b.voucher({2008, 5, false, "GL", "JV", {{sales, 5}, {rent, -5}}});

    const ledger::JVPostingResult r = postAll(db);
    EXPECT_EQ(r.posted, 2);
    EXPECT_TRUE(b.posted(toTheEnd));
    EXPECT_TRUE(b.posted(after));
    EXPECT_FALSE(b.posted(past));
    EXPECT_EQ(b.historyRows(past), 0);
    const QString cashAmount = QStringLiteral(R"(SELECT "Amount5" FROM "GLActual" WHERE "GLAccountID" = %1)").arg(cash);
    // Cash stops exactly where toTheEnd left it.
    EXPECT_EQ(b.scalar(cashAmount).toLongLong(), Money::MaxUnits - 7);
    if (GetParam() == db::Engine::SQLite) {
        // On SQLite the value must still be stored as an integer, not turned into a floating-point
        // number near the top of the range.
        EXPECT_EQ(b.scalar(QString(cashAmount).replace(R"("Amount5")", R"(typeof("Amount5"))")).toString(), "integer");
    }
    // Rent holds only the -5 from the later voucher; the refused voucher's -1 is not there.
    EXPECT_EQ(b.actualCents(rent, {}, 2008, 5), -5) << "the refused voucher's other line is undone";
    // Rent's 2008 row exists from the later voucher, so this expects its Amount6 to be zero, with
    // no reversal of the refused voucher.
    EXPECT_EQ(b.actualCents(rent, {}, 2008, 6), 0) << "and its reversal";
    // Sales holds -100000 from the voucher that reached the top plus 5 from the later one.
    EXPECT_EQ(b.actualCents(sales, {}, 2008, 5), -100000 + 5);
    ASSERT_EQ(r.notPosted.size(), 1);
    EXPECT_EQ(r.notPosted[0].jvId, past);
    // The message names the voucher by its number (1000 + id) and its period, and gives the range
    // limit as an amount.
    EXPECT_EQ(ledger::notPostedMessage(r.notPosted).toStdString(),
              QStringLiteral("The following JVs were not posted:\nJV %1 (Period 5 2008): "
                             "A total or balance would be out of range (beyond 922,337,203,685,477.58)")
                  .arg(1000 + past)
                  .toStdString());
}

// Posts two vouchers, snapshots the balances, posts a reversing target and unposts it. It then
// checks the balances, a second unpost and a repost.
TEST_P(PostingTest, UnpostRestoresBalancesAndRemovesHistory)
{
    KT7_SKIP_WITHOUT_PG(GetParam());
    test::TempCompany company(GetParam());
    db::Database& db = company.db();
    Books b(db);
    const int a = b.account("1000"), c = b.account("2000"), d = b.account("3000");
    const int e = b.account("4000"), f = b.account("5000");
    const int before = b.voucher({2008, 12, false, "GL", "JV", {{a, 1000}, {c, -1000}}});
    const int other = b.voucher({2008, 12, false, "GL", "JV", {{e, 75}, {f, -75}}});
    postAll(db);
    const auto balancesBefore = b.actualSnapshot();

    // Four lines, one of them on sub-account 4 and one of zero, all reversed, so 4 × 2 = 8 history
    // rows.
    const int target = b.voucher({2008, 12, true, "GL", "JV", {{a, 250}, {c, -200, 4}, {d, -50}, {e, 0}}});
    postAll(db);
    ASSERT_EQ(b.historyRows(target), 8);

    // The lock callback answers false, so unposting does not wait if a table is locked.
    ledger::unpostJV(db, target, [](const QString&) { return false; });
    EXPECT_FALSE(b.posted(target));
    EXPECT_EQ(b.historyRows(target), 0);
    EXPECT_EQ(b.historyRows(before), 2);
    EXPECT_EQ(b.historyRows(other), 2);
    // Every amount is as before; rows the posting inserted stay, at 0.
    auto after = b.actualSnapshot();
    // The target's sub-account 4 row is new to the snapshot, so the snapshot now has more keys.
    EXPECT_GT(after.size(), balancesBefore.size());
    for (const auto& [key, amounts] : after) {
        if (balancesBefore.count(key)) EXPECT_EQ(amounts, balancesBefore.at(key)) << key.toStdString();
        else
            for (qint64 v : amounts) EXPECT_EQ(v, 0) << key.toStdString();
    }
    expectAllOrNothing(db, b);

    // A second unposting is refused and changes nothing.
    try {
        // The posted flag is already false, so the guarded change fails and is reported as another
        // user's unposting.
        ledger::unpostJV(db, target, [](const QString&) { return false; });
        FAIL() << "unposted twice";
    } catch (const UserError& e) {
        EXPECT_EQ(e.message(), "JV has already been unposted by another user.");
    }
    expectAllOrNothing(db, b);

    // Posted again, it writes history with the same JVID.
    postAll(db);
    EXPECT_TRUE(b.posted(target));
    EXPECT_EQ(b.historyRows(target), 8);
    expectAllOrNothing(db, b);
}

// The history is cleared after posting. Unposting must then balance the ledger by writing new
// negating rows.
TEST_P(PostingTest, UnpostAfterPurgedHistoryWritesCompensatingRows)
{
    KT7_SKIP_WITHOUT_PG(GetParam());
    test::TempCompany company(GetParam());
    db::Database& db = company.db();
    Books b(db);
    const int a = b.account("1000"), c = b.account("2000");
    const int id = b.voucher({2008, 12, true, "GL", "JV", {{a, 300}, {c, -300}}});
    postAll(db);
    // Removes every history row, so unposting finds none of the voucher's rows to delete.
    b.exec(R"(DELETE FROM "GLHist")");

    // As before, the callback answers false to any lock question.
    ledger::unpostJV(db, id, [](const QString&) { return false; });
    EXPECT_FALSE(b.posted(id));
    db::Query h(db);
    h.lines() << R"(SELECT * FROM "GLHist" ORDER BY "GLHistID")";
    struct Row {
        int account, year, period;
        QString type;
        qint64 cents;
    };
    QList<Row> rows;
    // Collects every history row; each is a new compensating row.
    for (h.open(); h.next();) {
        rows.push_back({h.asInteger("GLAccountID"), h.asInteger("GLYear"), h.asInteger("GLPeriod"), h.asString("TransType"),
                        h.asMoney("Amount").units() / 100});
        // The compensating rows are not linked to the voucher and leave Reconciled empty.
        EXPECT_TRUE(h.value("JVID").isNull());
        EXPECT_TRUE(h.value("Reconciled").isNull());
        EXPECT_EQ(h.asInteger("JVNumber"), 1000 + id);
    }
    ASSERT_EQ(rows.size(), 4);
    // Each posted amount comes back negated in its own period. Account a's +300 in 2008/12 gets
    // -300 there, and its -300 reversal in 2009/1 gets +300.
    const Row want[] = {{a, 2008, 12, "JV", -300}, {a, 2009, 1, "JVR", 300}, {c, 2008, 12, "JV", 300}, {c, 2009, 1, "JVR", -300}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(rows[i].account, want[i].account) << i;
        EXPECT_EQ(rows[i].year, want[i].year) << i;
        EXPECT_EQ(rows[i].period, want[i].period) << i;
        EXPECT_EQ(rows[i].type, want[i].type) << i;
        EXPECT_EQ(rows[i].cents, want[i].cents) << i;
    }
    // All four cells are back at zero, and the rows still exist.
    for (auto [acct, y, p] : {std::tuple{a, 2008, 12}, {a, 2009, 1}, {c, 2008, 12}, {c, 2009, 1}})
        EXPECT_EQ(b.actualCents(acct, {}, y, p), 0);
}

// Each voucher goes to the engine in the same few statements whatever its
// number of lines: its savepoint, the guarded flag update, its rows (on the
// server history and balances in one statement; locally the history, the
// balance update and, when a balance row is missing, its insert), the release
// (on the server sent with the next voucher's savepoint, in one round trip).
TEST_P(PostingTest, StatementsPerVoucherDoNotGrowWithItsLines)
{
    KT7_SKIP_WITHOUT_PG(GetParam());
    test::TempCompany company(GetParam());
    db::Database& db = company.db();
    Books b(db);
    QList<int> accounts;
    for (int i = 0; i < 8; ++i) accounts << b.account(QString::number(1000 + i));
    // The expected count differs by engine, so the shape table holds one for each.
    const bool pg = GetParam() == db::Engine::PostgreSQL;
    struct Shape {
        const char* name;
        int lines;
        bool reverse;
        bool balancesExist;
        int local, server;
    };
    // Local counts are 6 when a balance row must be inserted and 5 when they all exist. The server
    // count is 3 either way, and none depends on the number of lines.
    const Shape shapes[] = {
        {"two lines, new balance rows", 2, false, false, 6, 3},
        {"two lines, existing balance rows", 2, false, true, 5, 3},
        {"eight lines on sub-accounts, reversing, new rows", 8, true, false, 6, 3},
        {"eight lines on sub-accounts, reversing, existing rows", 8, true, true, 5, 3},
    };
    int year = 2010;
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.name);
        // Each shape gets its own year, 2011 to 2014, so new balance rows really are new.
        Voucher v{++year, 3, shape.reverse};
        qint64 sum = 0;
        // lines - 1 debits of 100 + i; every odd i goes on sub-account 1 + i % 3.
        for (int i = 0; i < shape.lines - 1; ++i) {
            v.lines << Line{accounts[i], 100 + i, i % 2 ? Sub(1 + i % 3) : Sub()};
            sum += 100 + i;
        }
        // One credit for the total on the eighth account keeps the voucher in balance.
        v.lines << Line{accounts[7], -sum};
        // Posting a copy first creates every balance row the measured voucher will touch.
        if (shape.balancesExist) {
            b.voucher(v);
            postAll(db);
        }
        const int id = b.voucher(v);
        int statements = 0, atStart = 0, perVoucher = 0;
        // Counts every statement sent to the engine during the run.
        db.setStatementHook([&](const QString&) { ++statements; });
        ledger::JVPostingHooks hooks;
        // Records the count when the run starts, so setup statements are not charged to the
        // voucher.
        hooks.started = [&](int) { atStart = statements; };
        hooks.stepped = [&](int) { perVoucher = statements - atStart - 3; }; // less the batch's BEGIN and the slice's two reads
        postAll(db, hooks);
        db.setStatementHook({});
        EXPECT_TRUE(b.posted(id));
        // Each line writes one history row, or two when the voucher reverses.
        EXPECT_EQ(b.historyRows(id), shape.lines * (shape.reverse ? 2 : 1));
        EXPECT_EQ(perVoucher, pg ? shape.server : shape.local);
    }
    expectAllOrNothing(db, b);
}

INSTANTIATE_TEST_SUITE_P(Engines, PostingTest, ::testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL),
                         [](const auto& info) { return info.param == db::Engine::SQLite ? "SQLite" : "PostgreSQL"; });

// setPosted reports whether it changed the flag, so a second change to the same value, or a change
// to a missing voucher, returns false.
TEST(LedgerWriter, PostedFlagChangesOnlyOnce)
{
    test::TempCompany company;
    Books b(company.db());
    const int id = b.voucher({2008, 2, false, "GL", "JV", {}});
    // Every JV row's flag is cleared to NULL, and the first setPosted below still sets it.
    b.exec(R"(UPDATE "JV" SET "Posted" = NULL)"); // an empty flag counts as unposted
    ledger::LedgerWriter w(company.db());
    EXPECT_TRUE(w.setPosted(id, true));
    EXPECT_FALSE(w.setPosted(id, true)) << "already posted elsewhere";
    EXPECT_TRUE(w.setPosted(id, false));
    EXPECT_FALSE(w.setPosted(id, false)) << "already unposted elsewhere";
    // The id after the only voucher belongs to no row.
    EXPECT_FALSE(w.setPosted(id + 1, true)) << "deleted meanwhile";
}

// Unposting asks through the callback when the balance table is locked; false gives up and true
// retries.
TEST(Unposting, WaitsForTheBalanceLockAndGivesUpOnCancel)
{
    test::TempCompany company;
    db::Database& db = company.db();
    Books b(db);
    const int a = b.account("1000"), c = b.account("2000");
    const int id = b.voucher({2008, 2, false, "GL", "JV", {{a, 300}, {c, -300}}});
    postAll(db);
    auto other = db::Database::open(company.location(), db.schema());
    // A second connection holds GLActual, so unposting cannot take it.
    ASSERT_TRUE(other->lockTable("GLActual"));

    QStringList asked;
    try {
        // Records each question and answers false, so the locked-record error comes out.
        ledger::unpostJV(db, id, [&](const QString& text) {
            asked << text;
            return false;
        });
        FAIL() << "unposted without the lock";
    } catch (const db::DbError& e) {
        EXPECT_EQ(e.code(), db::ErrRecordLocked);
    }
    EXPECT_EQ(asked, QStringList{"Unable to lock GL Actual table... this table is being updated by another job."});
    EXPECT_TRUE(b.posted(id));
    EXPECT_EQ(b.historyRows(id), 2);

    // Retry after the other job let go.
    ledger::unpostJV(db, id, [&](const QString&) {
        other->unlockTable("GLActual");
        return true;
    });
    EXPECT_FALSE(b.posted(id));
    expectAllOrNothing(db, b);
    // The other connection can lock GLActual again, so unposting released its own lock.
    EXPECT_TRUE(other->lockTable("GLActual")) << "the lock is released afterwards";
}

// First the prompt decides whether unposting happens; then canUnpostJV is checked over a small
// table of cases.
TEST(Unposting, ConfirmationDecidesAndTheButtonRule)
{
    test::TempCompany company;
    db::Database& db = company.db();
    Books b(db);
    const int a = b.account("1000"), c = b.account("2000");
    const int id = b.voucher({2008, 2, false, "GL", "JV", {{a, 300}, {c, -300}}});
    postAll(db);
    {
        // The scripted prompt expects this exact question and answers No.
        test::ScriptedPrompt p;
        p.expect("Unpost this JV?", ui::No);
        EXPECT_FALSE(ledger::confirmAndUnpostJV(db, id));
        EXPECT_TRUE(b.posted(id));
    }
    {
        test::ScriptedPrompt p;
        p.expect("Unpost this JV?", ui::Yes);
        EXPECT_TRUE(ledger::confirmAndUnpostJV(db, id));
        EXPECT_FALSE(b.posted(id));
    }
    // With 2008 passed as the last argument, a posted GL voucher of 2008 or 2009 may be unposted.
    // One of 2007, one from AP or AR, or an unposted one may not.
    struct {
        bool posted;
        const char* source;
        int year;
        bool can;
    } cases[] = {
        {true, "GL", 2008, true},  {true, "GL", 2009, true},  {true, "GL", 2007, false},
        {true, "AP", 2008, false}, {true, "AR", 2008, false}, {false, "GL", 2008, false},
    };
    for (const auto& k : cases) EXPECT_EQ(ledger::canUnpostJV(k.posted, k.source, k.year, 2008), k.can) << k.source << " " << k.year;
}

// ---------------------------------------------------------------- the dialog

class PostDialogTest : public ::testing::TestWithParam<db::Engine> {
protected:
    // Skips when PostgreSQL is wanted and missing.
    void SetUp() override { KT7_SKIP_WITHOUT_PG(GetParam()); }
    // Where PostgreSQL is missing the test is skipped; the local company is then unused.
    test::TempCompany company{GetParam() == db::Engine::PostgreSQL && !test::pgAvailable() ? db::Engine::SQLite : GetParam()};
    // Members are initialized in declaration order, so db refers to the company built just above
    // it, and accounts a and c get ids 1 and 2.
    db::Database& db = company.db();
    Books b{db};
    int a = b.account("1000"), c = b.account("2000");
};

TEST_P(PostDialogTest, CountsPostsAndReturnsOK)
{
    // Three balanced vouchers in periods 1 to 3.
    for (int i = 0; i < 3; ++i) b.voucher({2008, 1 + i, false, "GL", "JV", {{a, 100}, {c, -100}}});
    ledger::TfrmJVsPost dialog(db);
    EXPECT_EQ(dialog.objectName(), "frmJVsPost");
    EXPECT_EQ(dialog.windowTitle(), "Post Journal Vouchers");
    // The count is taken when the dialog is built, before the fourth voucher is added.
    EXPECT_EQ(dialog.findChild<QLabel*>("lblRecordCount")->text(), "3 JV(s) to be posted");
    // Another workstation posts one of them after the count: it is not posted twice.
    b.voucher({2008, 9, false, "GL", "JV", {{a, 100}, {c, -100}}});
    {
        // A separate connection posts all four vouchers while the dialog still shows three.
        auto other = db::Database::open(company.location(), db.schema());
        EXPECT_EQ(postAll(*other).posted, 4);
    }
    // The dialog finds nothing left to post and still ends accepted.
    dialog.findChild<QPushButton*>("btnOK")->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // Four two-line vouchers give eight rows, so nothing was posted twice.
    EXPECT_EQ(b.allHistoryRows(), 8);
    expectAllOrNothing(db, b);
}

TEST_P(PostDialogTest, NothingToPostClosesWithCancel)
{
    ledger::TfrmJVsPost dialog(db);
    // The label is filled in even when nothing is unposted.
    EXPECT_EQ(dialog.findChild<QLabel*>("lblRecordCount")->text(), "0 JV(s) to be posted");
    dialog.findChild<QPushButton*>("btnOK")->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    // Called with no parent, it returns false when there is nothing to post.
    EXPECT_FALSE(ledger::postJournalVouchers(nullptr)) << "other callers close it unseen";
}

TEST_P(PostDialogTest, RefusedWhileAnyJournalVoucherWindowIsOpen)
{
    const int id = b.voucher({2008, 1, false, "GL", "JV", {{a, 100}, {c, -100}}});
    auto first = std::make_unique<QWidget>();
    auto second = std::make_unique<QWidget>();
    // A second registration under the same name gets the numbered name.
    ui::registerWindow(first.get(), "frmJV");
    ASSERT_EQ(ui::registerWindow(second.get(), "frmJV"), "frmJV_1");
    // Destroying the first window leaves only "frmJV_1" open, and it must still block posting.
    first.reset(); // only the numbered copy is left
    {
        test::ScriptedPrompt p;
        // The prompt expects this message with no answer before the dialog is rejected.
        p.expect("A conflicting program is running...\nPlease close 'Journal Voucher' form");
        ledger::TfrmJVsPost dialog(db);
        dialog.findChild<QPushButton*>("btnOK")->click();
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
    }
    EXPECT_FALSE(b.posted(id));
    auto other = db::Database::open(company.location(), db.schema());
    // A refused dialog leaves the JV table unlocked.
    EXPECT_TRUE(other->lockTable("JV")) << "nothing was left locked";
    // With no journal voucher window left, the next dialog posts the voucher.
    second.reset();
    other->unlockTable("JV");
    ledger::TfrmJVsPost dialog(db);
    dialog.findChild<QPushButton*>("btnOK")->click();
    EXPECT_TRUE(b.posted(id));
}

TEST_P(PostDialogTest, LockQuestionsRetryAndCancel)
{
    const int id = b.voucher({2008, 1, false, "GL", "JV", {{a, 100}, {c, -100}}});
    // A second connection that takes the locks the dialog needs.
    auto other = db::Database::open(company.location(), db.schema());
    const QString jvText = "Unable to lock JVs table... this table is being updated by another job.";
    const QString glText = "Unable to lock GL Actual table... this table is being updated by another job.";

    ASSERT_TRUE(other->lockTable("JV"));
    {
        test::ScriptedPrompt p;
        // Each lock question is answered in turn: Retry asks again, Cancel gives up and is
        // followed by the notice that names the table.
        p.expect(jvText, ui::Retry).expect(jvText, ui::Cancel).expect("Table JV is locked by another user");
        ledger::TfrmJVsPost dialog(db);
        dialog.findChild<QPushButton*>("btnOK")->click();
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
    }
    other->unlockTable("JV");
    // JV is now free but GLActual is held, so the dialog gets past the first lock and stops at the
    // second.
    ASSERT_TRUE(other->lockTable("GLActual"));
    {
        test::ScriptedPrompt p;
        p.expect(glText, ui::Cancel).expect("Table GLActual is locked by another user");
        ledger::TfrmJVsPost dialog(db);
        dialog.findChild<QPushButton*>("btnOK")->click();
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
    }
    // The dialog had taken JV and let it go when it gave up on GLActual.
    EXPECT_TRUE(other->lockTable("JV")) << "the JV lock is released when the second one is given up";
    other->unlockTable("JV");
    EXPECT_FALSE(b.posted(id));
    other->unlockTable("GLActual");
    ledger::TfrmJVsPost dialog(db);
    dialog.findChild<QPushButton*>("btnOK")->click();
    // With both tables free the dialog posts and is accepted.
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(b.posted(id));
}

TEST_P(PostDialogTest, VouchersOutOfBalanceAreNamedAtTheEnd)
{
    const int good = b.voucher({2008, 1, false, "GL", "JV", {{a, 100}, {c, -100}}});
    // Debits of 100 against credits of 90 leave this voucher unposted.
    const int bad = b.voucher({2008, 4, false, "GL", "JV", {{a, 100}, {c, -90}}});
    test::ScriptedPrompt p;
    // The unposted voucher is named in one message after the run, and the dialog is still
    // accepted.
    p.expect(
        QStringLiteral("The following JVs were not posted:\nJV %1 (Period 4 2008): Debits and Credits are out of balance").arg(1000 + bad));
    ledger::TfrmJVsPost dialog(db);
    dialog.findChild<QPushButton*>("btnOK")->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(b.posted(good));
    EXPECT_FALSE(b.posted(bad));
}

INSTANTIATE_TEST_SUITE_P(Engines, PostDialogTest, ::testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL),
                         [](const auto& info) { return info.param == db::Engine::SQLite ? "SQLite" : "PostgreSQL"; });

// ---------------------------------------------------------------- other processes

// A posting process of its own (kt7_test_helper jvpost), stopping on line 2
// of voucher `stopAt` (0: runs through).
std::unique_ptr<QProcess> startChild(const db::CompanyLocation& company, int stopAt = 0)
{
    // Arguments are the helper's command, the encoded company and the voucher to stop at.
    auto p = std::make_unique<QProcess>();
    p->start(test::testHelperProgram(), {"jvpost", test::encodeLocation(company), QString::number(stopAt)});
    // Only its start is checked; the callers wait for output or for the exit.
    EXPECT_TRUE(p->waitForStarted());
    return p;
}

// Tests that run the helper program against one company, on each engine.
class PostingProcesses : public ::testing::TestWithParam<db::Engine> {
protected:
    // Skips when PostgreSQL is wanted and missing.
    void SetUp() override { KT7_SKIP_WITHOUT_PG(GetParam()); }
    // Where PostgreSQL is missing the test is skipped; the local company is then unused.
    test::TempCompany company{GetParam() == db::Engine::PostgreSQL && !test::pgAvailable() ? db::Engine::SQLite : GetParam()};
};

TEST_P(PostingProcesses, KilledMidRunLeavesEveryVoucherWholeOrUntouched)
{
    db::Database& db = company.db();
    Books b(db);
    QList<int> accounts;
    for (int i = 0; i < 6; ++i) accounts << b.account(QString::number(1000 + i));
    // Forty vouchers spread over twelve periods. Every third one reverses and odd ones put their
    // middle line on sub-account 2, so the kill can land among varied shapes.
    for (int i = 0; i < 40; ++i)
        b.voucher(
            {2008,
             1 + i % 12,
             i % 3 == 0,
             "GL",
             "JV",
             {{accounts[i % 6], 1000 + i}, {accounts[(i + 1) % 6], -600, (i % 2) ? Sub(2) : Sub()}, {accounts[(i + 2) % 6], -400 - i}}});

    auto child = startChild(company.location(), 25);
    QByteArray out;
    // Reads until the child reports STOPPED or exits, whichever comes first.
    while (!out.contains("STOPPED") && child->state() == QProcess::Running)
        if (child->waitForReadyRead(30000)) out += child->readAllStandardOutput();
    ASSERT_TRUE(out.contains("STOPPED")) << out.toStdString() << child->readAllStandardError().toStdString();
    // Killed while voucher 25 is still half written.
    child->kill(); // SIGKILL in the middle of voucher 25
    ASSERT_TRUE(child->waitForFinished(30000));

    int posted = 0;
    // Voucher ids run 1 to 40, as Books handed them out in this company.
    for (int id = 1; id <= 40; ++id) posted += b.posted(id);
    EXPECT_GT(posted, 0) << "the batches before the kill were committed";
    EXPECT_FALSE(b.posted(25));
    expectAllOrNothing(db, b);

    // The dead process's locks are gone (the server notices the dropped
    // connection a moment later): posting finishes the job.
    ledger::JVPostingRun run(db);
    int waits = 0;
    // Each lock question sleeps 25 ms and retries, up to 400 times, to give the server time to
    // drop the dead session's locks.
    const ledger::JVPostingResult r = run.run([&](const QString&) {
        QThread::msleep(25);
        return ++waits < 400;
    });
    // The second run posts exactly the vouchers the killed one had not committed.
    EXPECT_EQ(r.posted, 40 - posted);
    expectAllOrNothing(db, b);
}

TEST_P(PostingProcesses, TwoSessionsAtOncePostEveryVoucherOnce)
{
    db::Database& db = company.db();
    Books b(db);
    QList<int> accounts;
    for (int i = 0; i < 8; ++i) accounts << b.account(QString::number(1000 + i));
    // 300 vouchers. Those with i % 4 == 0 reverse, which is 75 of them, each with two lines.
    for (int i = 0; i < 300; ++i)
        b.voucher({2008, 1 + i % 12, i % 4 == 0, "GL", "JV", {{accounts[i % 8], 500 + i}, {accounts[(i + 3) % 8], -500 - i}}});

    // Both children post the same company at the same time.
    auto first = startChild(company.location());
    auto second = startChild(company.location());
    ASSERT_TRUE(first->waitForFinished(120000));
    ASSERT_TRUE(second->waitForFinished(120000));
    EXPECT_EQ(first->exitCode(), 0) << first->readAllStandardError().toStdString();
    EXPECT_EQ(second->exitCode(), 0) << second->readAllStandardError().toStdString();
    // The two children's own counts add up to 300, so no voucher was counted by both.
    EXPECT_EQ(test::postedBy(*first) + test::postedBy(*second), 300);
    for (int id = 1; id <= 300; ++id) ASSERT_TRUE(b.posted(id)) << id;
    // 300 vouchers × 2 lines, plus 75 reversing vouchers × 2 reversal rows, gives 750.
    EXPECT_EQ(b.allHistoryRows(), 300 * 2 + 75 * 2);
    expectAllOrNothing(db, b);
}

INSTANTIATE_TEST_SUITE_P(Engines, PostingProcesses, ::testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL),
                         [](const auto& info) { return info.param == db::Engine::SQLite ? "SQLite" : "PostgreSQL"; });

} // namespace

// The ledger's one writer of the posting runs' vouchers, on both engines: it
// numbers each voucher past the numbers its period holds, stores header and
// lines as given (empty back-links as null, JVAmount the debit total), and
// refuses a voucher out of balance, or naming an account or sub-account that
// does not exist or that another workstation keeps writing, with nothing
// written, in one sentence that names what the user knows.
#include "ledger/VoucherWriter.h"

#include "platform/db/BatchStatements.h"
#include "platform/db/Query.h"
#include "support/FixtureRows.h"
#include "support/MasterRows.h"

#include <QSqlError>
#include <QSqlQuery>
#include <gtest/gtest.h>

namespace kt7::test {
namespace {

Money money(const char* text) { return *Money::parse(QString::fromLatin1(text)); }

ledger::JVLine line(int seq, int account, Money amount, std::optional<int> sub2 = {})
{
    ledger::JVLine l;
    l.seq = seq;
    l.glAccountId = account;
    l.subAccountIds[1] = sub2;
    l.amount = amount;
    return l;
}

class VoucherWriterTest : public MasterEngineTest {
protected:
    // The accounts the vouchers name: 11, 12 and 13, and sub-account 4 of the second dimension.
    void SetUp() override
    {
        MasterEngineTest::SetUp();
        if (IsSkipped()) return;
        for (int id : {11, 12, 13})
            writeRow(db(), "GLAccnt",
                     {{"GLAccountID", id},
                      {"GLAccount", QString::number(1000 + id)},
                      {"AccountName", QStringLiteral("Account %1").arg(id)},
                      {"AccountType", 1}});
        writeRow(db(), "GLAcSub2", {{"SubAccountID", 4}, {"SubAccount", "D4"}, {"SubAccountName", "Dept 4"}});
    }
    // A voucher of period 2008/3 from the AP side, for vendor 7 and invoice 70.
    ledger::JournalVoucher voucher(QList<ledger::JVLine> lines)
    {
        ledger::JournalVoucher v;
        v.header.glYear = 2008;
        v.header.glPeriod = 3;
        v.header.source = QStringLiteral("AP");
        v.header.transType = QStringLiteral("Inv");
        v.header.transDate = QDate(2008, 3, 15);
        v.header.description = QStringLiteral("AP Invoice ") + QString(70, QLatin1Char('x')); // cut to the field's 60
        v.header.vendorId = 7;
        v.header.apInvoiceId = 70;
        v.lines = std::move(lines);
        return v;
    }
    // Every voucher from the AP side by JVID, "-" for an empty column: its header, then its lines "<Seq> <account>/<sub1>/<sub2>/<sub3> <amount>".
    QStringList stored()
    {
        auto text = [](const QVariant& v) { return v.isNull() ? QStringLiteral("-") : v.toString(); };
        db::Query h(db());
        h.lines()
            << R"(SELECT "JVID", "GLYear", "GLPeriod", "JVNumber", "Source", "TransType", "TransDate", "TransDescription",)"
            << R"("VendorID", "APInvoiceID", "ChequeID", "CustomerID", "ARInvoiceID", "PaymentID", "JVAmount", "Posted", "AutoReverse")"
            << R"(FROM "JV" WHERE "Source" = 'AP' ORDER BY "JVID")";
        QStringList out;
        for (h.open(); h.next();) {
            QStringList header;
            for (int c = 0; c < 17; ++c) {
                if (c == 6) header << h.asDate("TransDate").toString(Qt::ISODate);
                else if (c == 7) header << QString::number(h.asString("TransDescription").size());
                else if (c == 14) header << h.asMoney("JVAmount").toString();
                else if (c >= 15)
                    header << (h.asBoolean(c == 15 ? "Posted" : "AutoReverse") ? QStringLiteral("true") : QStringLiteral("false"));
                else header << text(h.value(c));
            }
            out << header.join(QLatin1Char(' '));
            db::Query l(db());
            l.lines() << R"(SELECT "Seq", "GLAccountID", "SubAccount1ID", "SubAccount2ID", "SubAccount3ID", "GLAmount" FROM "JVDet")"
                      << R"(WHERE "JVID" = :j ORDER BY "Seq")";
            l.bind("j", h.asInteger("JVID"));
            for (l.open(); l.next();)
                out << QStringLiteral("%1 %2/%3/%4/%5 %6")
                           .arg(text(l.value(0)), text(l.value(1)), text(l.value(2)), text(l.value(3)), text(l.value(4)),
                                l.asMoney("GLAmount").toString());
        }
        return out;
    }
};

// Vouchers written in turn inside one transaction, on a new company whose
// counter row does not exist yet and whose period holds number 1002 already.
TEST_P(VoucherWriterTest, NumbersEachVoucherInItsPeriodAndStoresItAsGiven)
{
    writeRow(db(), "JV", {{"JVID", 50}, {"GLYear", 2008}, {"GLPeriod", 3}, {"JVNumber", 1002}, {"Source", "GL"}, {"Posted", true}});
    ledger::VoucherWriter writer(db());
    struct Case {
        const char* what;
        QList<ledger::JVLine> lines;
        int jvId, jvNumber;
        Money jvAmount;
    };
    const QList<Case> cases = {
        {"lines on accounts and a sub-account",
         {line(1, 11, money("75.00"), 4), line(2, 12, money("-100.01")), line(5, 13, money("25.01"))},
         0,
         1001,
         money("100.01")},
        {"a number used in the period is passed over",
         {line(1, 11, money("10.00")), line(2, 12, money("-10.00"))},
         1,
         1003,
         money("10.00")},
        {"no lines: the header alone", {}, 2, 1004, Money()},
    };
    db().transaction([&] {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            ledger::JournalVoucher v = voucher(c.lines);
            v.header.jvAmount = money("999.00"); // the writer keeps the debit total
            v.header.posted = true;              // and writes the voucher unposted
            EXPECT_TRUE(writer.write(v).allowed());
            EXPECT_EQ(v.header.jvId, c.jvId);
            EXPECT_EQ(v.header.jvNumber, c.jvNumber);
            EXPECT_EQ(v.header.jvAmount, c.jvAmount);
            EXPECT_FALSE(v.header.posted);
            for (const ledger::JVLine& l : v.lines) EXPECT_EQ(l.jvId, c.jvId);
        }
    });
    EXPECT_EQ(stored(),
              QStringList({"0 2008 3 1001 AP Inv 2008-03-15 60 7 70 - - - - 100.01 false false", "1 11/-/4/- 75.00", "2 12/-/-/- -100.01",
                           "5 13/-/-/- 25.01", "1 2008 3 1003 AP Inv 2008-03-15 60 7 70 - - - - 10.00 false false", "1 11/-/-/- 10.00",
                           "2 12/-/-/- -10.00", "2 2008 3 1004 AP Inv 2008-03-15 60 7 70 - - - - 0.00 false false"}));
}

// On the server a number found free can be taken before the voucher goes in
// (another workstation's voucher of the period, written without the counter's
// lock): the writer goes round again, the counter put back each time, and the
// voucher takes the next free number with the identity the counter stood at,
// no gap left. Here a trigger writes the other voucher, number 1002, inside
// the writer's statement that tries 1002, before its header goes in.
TEST_P(VoucherWriterTest, NumberTakenAgainBeforeTheVoucherGoesInIsLookedForAgain)
{
    if (GetParam() != db::Engine::PostgreSQL)
        GTEST_SKIP() << "locally the number is found and the header written with the file held by the one writer";
    writeRow(db(), "JVCtl", {{"NextJVID", 5}, {"NextJVNumber", 1001}});
    writeRow(db(), "JV", {{"JVID", 100}, {"GLYear", 2008}, {"GLPeriod", 3}, {"JVNumber", 1001}, {"Source", "GL"}, {"Posted", true}});
    for (const char* sql :
         {R"(CREATE FUNCTION "TakeJV1002"() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN )"
          R"(IF NEW."NextJVNumber" = 1003 AND NOT EXISTS (SELECT 1 FROM "JV" WHERE "JVID" = 101) THEN )"
          R"(INSERT INTO "JV" ("JVID", "GLYear", "GLPeriod", "JVNumber", "Source", "Posted") VALUES (101, 2008, 3, 1002, 'GL', TRUE); )"
          R"(END IF; RETURN NEW; END $$)",
          R"(CREATE TRIGGER "TakeJV1002" BEFORE UPDATE ON "JVCtl" FOR EACH ROW EXECUTE FUNCTION "TakeJV1002"())"}) {
        QSqlQuery q(db().connection());
        ASSERT_TRUE(q.exec(QString::fromLatin1(sql))) << q.lastError().text().toStdString();
    }
    ledger::VoucherWriter writer(db());
    ledger::JournalVoucher v = voucher({line(1, 11, money("10.00")), line(2, 12, money("-10.00"))});
    ASSERT_TRUE(writer.write(v).allowed());
    EXPECT_EQ(v.header.jvId, 5);
    EXPECT_EQ(v.header.jvNumber, 1003);
    EXPECT_EQ(valueOf(db(), "JV", "JVID", 101, "JVNumber").toInt(), 1002) << "the other voucher took 1002";
    db::Query c(db());
    c.lines() << R"(SELECT "NextJVID", "NextJVNumber" FROM "JVCtl")";
    c.open();
    ASSERT_TRUE(c.next());
    EXPECT_EQ(c.asInteger("NextJVID"), 6);
    EXPECT_EQ(c.asInteger("NextJVNumber"), 1004);
}

// Each back-link in its own column: a voucher naming a document of every
// kind, each by a number of its own.
TEST_P(VoucherWriterTest, StoresEachBackLinkInItsOwnColumn)
{
    ledger::JournalVoucher v = voucher({line(1, 11, money("5.00")), line(2, 12, money("-5.00"))});
    v.header.chequeId = 71;
    v.header.customerId = 8;
    v.header.arInvoiceId = 80;
    v.header.paymentId = 81;
    ledger::VoucherWriter writer(db());
    ASSERT_TRUE(writer.write(v).allowed());
    EXPECT_EQ(stored().value(0).toStdString(), "0 2008 3 1001 AP Inv 2008-03-15 60 7 70 71 8 80 81 5.00 false false");
}

// A voucher whose debits and credits differ, as built or as a hook left it, is
// refused with its totals, and one naming an account or a sub-account that
// does not exist is refused naming the line as the document calls it (and the
// account's number where it exists, never an internal ID); nothing is
// written, the counter included.
TEST_P(VoucherWriterTest, RefusesAVoucherOutOfBalanceWritingNothing)
{
    struct Case {
        const char* what;
        QList<ledger::JVLine> lines;
        std::function<void(ledger::JournalVoucher&)> hook;
        const char* message;
    };
    const QList<Case> cases = {
        {"a credit short",
         {line(1, 11, money("10.00")), line(2, 12, money("-9.99"))},
         {},
         "The journal voucher does not balance (Debits: 10.00   Credits: 9.99CR   Diff: 0.01CR)"},
        {"a debit short",
         {line(1, 11, money("9.99")), line(2, 12, money("-10.00"))},
         {},
         "The journal voucher does not balance (Debits: 9.99   Credits: 10.00CR   Diff: 0.01)"},
        {"a line changed before the check",
         {line(1, 11, money("10.00")), line(2, 12, money("-10.00"))},
         [](ledger::JournalVoucher& v) { v.lines.removeLast(); },
         "The journal voucher does not balance (Debits: 10.00   Credits: 0.00   Diff: 10.00CR)"},
        {"an account that does not exist, after one that does",
         {line(1, 11, money("10.00")), line(2, 12, money("5.00")), line(3, 99, money("-15.00"))},
         {},
         "line 3 names an account that was deleted"},
        {"an account that does not exist, on a line the document names",
         {line(1, 11, money("10.00")), line(2, 99, money("-10.00"))},
         [](ledger::JournalVoucher& v) { v.lines[1].place = QStringLiteral("the bank line"); },
         "the bank line names an account that was deleted"},
        {"a sub-account that does not exist",
         {line(1, 11, money("10.00"), 4), line(2, 12, money("-10.00"), 5)},
         {},
         "line 2 names GL account 1012 with a sub-account 2 that was deleted"},
        {"a line of no account",
         {line(1, 11, money("10.00")), line(2, 12, money("-10.00"))},
         [](ledger::JournalVoucher& v) { v.lines[1].glAccountId.reset(); },
         "line 2 names no GL account"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ledger::VoucherWriter writer(db());
        writer.setBeforeCheck(c.hook);
        ledger::JournalVoucher v = voucher(c.lines);
        const Decision d = writer.write(v);
        EXPECT_TRUE(d.refused());
        EXPECT_EQ(d.message.toStdString(), std::string(c.message));
        EXPECT_EQ(rowCount(db(), "JV"), 0);
        EXPECT_EQ(rowCount(db(), "JVDet"), 0);
        EXPECT_EQ(rowCount(db(), "JVCtl"), 0);
    }
}

// The balance that goes with a voucher is added once, and only with a voucher
// written: on a new company (no counter row yet, so the server's statement
// runs twice) one balanced voucher adds its balance, and a refused one after
// it in the same transaction adds nothing.
TEST_P(VoucherWriterTest, AddsTheBalanceOnlyWithTheVoucherItGoesWith)
{
    struct Case {
        const char* what;
        QList<ledger::JVLine> refused;
    };
    const QList<Case> cases = {
        {"an account that does not exist", {line(1, 11, money("7.00")), line(2, 99, money("-7.00"))}},
        {"a sub-account that does not exist", {line(1, 11, money("7.00"), 5), line(2, 12, money("-7.00"))}},
        {"out of balance", {line(1, 11, money("7.00")), line(2, 12, money("-6.00"))}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* table : {"JVDet", "JV", "JVCtl", "VBalance"}) {
            db::Query q(db());
            q.lines() << QStringLiteral(R"(DELETE FROM "%1")").arg(QLatin1String(table));
            q.exec();
        }
        db::AddToRow balance(db(), QStringLiteral("VBalance"), QStringLiteral("VendorID"), QStringLiteral("Balance"));
        ledger::VoucherWriter writer(db());
        writer.setBalance(balance);
        db::Transaction tx(db());
        ledger::JournalVoucher first = voucher({line(1, 11, money("5.00")), line(2, 12, money("-5.00"))});
        ASSERT_TRUE(writer.write(first, ledger::VoucherWriter::BalanceAdd{7, money("5.00")}).allowed());
        ledger::JournalVoucher second = voucher(c.refused);
        EXPECT_TRUE(writer.write(second, ledger::VoucherWriter::BalanceAdd{7, money("7.00")}).refused());
        tx.commit();
        db::Query b(db());
        b.lines() << R"(SELECT "Balance" FROM "VBalance" WHERE "VendorID" = 7)";
        b.open();
        ASSERT_TRUE(b.next());
        EXPECT_EQ(b.asMoney("Balance").toString().toStdString(), "5.00");
        EXPECT_EQ(rowCount(db(), "JV"), 1);
    }
}

// An account or sub-account another workstation keeps writing (its record
// form saving it in a transaction that stays open) is waited for as long as
// the engine waits for any row being written; past that the voucher is
// refused naming it by its number, and nothing of it is written.
TEST_P(VoucherWriterTest, RefusesAnAccountAnotherWorkstationKeepsWriting)
{
    if (GetParam() != db::Engine::PostgreSQL)
        GTEST_SKIP() << "locally a workstation writing holds the whole file: the transaction waits for it before any voucher";
    struct Case {
        const char* what;
        const char* update;
        const char* message;
    };
    const QList<Case> cases = {
        {"an account", R"(UPDATE "GLAccnt" SET "AccountName" = 'Saving' WHERE "GLAccountID" = 12)",
         "GL account 1012 is in use on another workstation"},
        {"a sub-account", R"(UPDATE "GLAcSub2" SET "SubAccountName" = 'Saving' WHERE "SubAccountID" = 4)",
         "Sub-account 2 D4 is in use on another workstation"},
    };
    db().setRowWaitMs(200);
    auto other = db::Database::open(db().location(), db().schema());
    ledger::VoucherWriter writer(db());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        db::Transaction saving(*other);
        db::Query u(*other);
        u.lines() << QString::fromLatin1(c.update);
        u.exec();
        {
            db::Transaction tx(db());
            ledger::JournalVoucher v = voucher({line(1, 11, money("10.00")), line(2, 12, money("-10.00"), 4)});
            const Decision d = writer.write(v);
            EXPECT_TRUE(d.refused());
            EXPECT_EQ(d.message.toStdString(), std::string(c.message));
        } // rolled back, as a run rolls back a refused document
        saving.commit();
        EXPECT_EQ(rowCount(db(), "JV"), 0);
        EXPECT_EQ(rowCount(db(), "JVDet"), 0);
        // Once the other workstation has saved, the voucher is written.
        db::Transaction tx(db());
        ledger::JournalVoucher v = voucher({line(1, 11, money("10.00")), line(2, 12, money("-10.00"), 4)});
        EXPECT_TRUE(writer.write(v).allowed());
        tx.rollback();
    }
}

// The accounts and sub-accounts a written voucher names stay held until its
// transaction ends: on the server another session cannot take them for a
// delete meanwhile (locally the transaction's single writer keeps others out).
TEST_P(VoucherWriterTest, HoldsTheAccountsItNamesUntilItsTransactionEnds)
{
    if (GetParam() != db::Engine::PostgreSQL) GTEST_SKIP() << "locally the transaction's single writer keeps other writers out";
    auto other = db::Database::open(db().location(), db().schema());
    auto taken = [&](const char* table, const char* key, int id) {
        try {
            bool held = false;
            other->transaction([&] { held = other->holdRow(table, key, id, db::Database::RowHold::Update); });
            return held;
        } catch (const db::DbError& e) {
            EXPECT_EQ(e.code(), db::ErrRecordLocked);
            return false;
        }
    };
    ledger::VoucherWriter writer(db());
    {
        db::Transaction tx(db());
        ledger::JournalVoucher v = voucher({line(1, 11, money("10.00"), 4), line(2, 12, money("-10.00"))});
        ASSERT_TRUE(writer.write(v).allowed());
        EXPECT_FALSE(taken("GLAccnt", "GLAccountID", 11));
        EXPECT_FALSE(taken("GLAccnt", "GLAccountID", 12));
        EXPECT_FALSE(taken("GLAcSub2", "SubAccountID", 4));
        EXPECT_TRUE(taken("GLAccnt", "GLAccountID", 13)) << "an account the voucher does not name";
        tx.commit();
    }
    EXPECT_TRUE(taken("GLAccnt", "GLAccountID", 11));
}

// A voucher does not hold again the accounts an earlier voucher of the same
// transaction holds. Once those holds may have been given back (a savepoint
// rolled back, the transaction ended, or no transaction at all), the next
// voucher looks at its accounts again: one deleted meanwhile is refused, not
// written as a voucher naming a missing account.
TEST_P(VoucherWriterTest, LooksAgainAtAccountsWhoseHoldMayHaveBeenGivenBack)
{
    enum class Way { SavepointRolledBack, TransactionCommitted, NoTransaction, SavepointReleased };
    const QList<std::pair<const char*, Way>> ways = {{"a savepoint rolled back", Way::SavepointRolledBack},
                                                     {"the transaction committed", Way::TransactionCommitted},
                                                     {"no transaction", Way::NoTransaction},
                                                     {"a savepoint released (the hold is kept)", Way::SavepointReleased}};
    auto deleteAccount11 = [&] {
        db::Query q(db());
        q.lines() << R"(DELETE FROM "GLAccnt" WHERE "GLAccountID" = 11)";
        q.exec();
    };
    for (const auto& [what, way] : ways) {
        SCOPED_TRACE(what);
        if (rowCount(db(), "GLAccnt") < 3)
            writeRow(db(), "GLAccnt", {{"GLAccountID", 11}, {"GLAccount", "1011"}, {"AccountName", "Account 11"}, {"AccountType", 1}});
        const int before = rowCount(db(), "JV");
        ledger::VoucherWriter writer(db());
        ledger::JournalVoucher first = voucher({line(1, 11, money("10.00")), line(2, 12, money("-10.00"))});
        ledger::JournalVoucher second = voucher({line(1, 11, money("4.00")), line(2, 12, money("-4.00"))});
        Decision d;
        switch (way) {
        case Way::SavepointRolledBack: {
            db::Transaction tx(db());
            {
                db::Transaction document(db());
                ASSERT_TRUE(writer.write(first).allowed());
            } // rolled back
            deleteAccount11();
            d = writer.write(second);
            tx.commit();
            break;
        }
        case Way::TransactionCommitted: {
            db::Transaction tx(db());
            ASSERT_TRUE(writer.write(first).allowed());
            tx.commit();
            db::Transaction next(db());
            deleteAccount11();
            d = writer.write(second);
            next.commit();
            break;
        }
        case Way::NoTransaction:
            ASSERT_TRUE(writer.write(first).allowed());
            deleteAccount11();
            d = writer.write(second);
            break;
        case Way::SavepointReleased: {
            db::Transaction tx(db());
            {
                db::Transaction document(db());
                ASSERT_TRUE(writer.write(first).allowed());
                document.commit();
            }
            d = writer.write(second);
            tx.commit();
            break;
        }
        }
        if (way == Way::SavepointReleased) {
            EXPECT_TRUE(d.allowed()) << d.message.toStdString();
            EXPECT_EQ(rowCount(db(), "JV"), before + 2);
        } else {
            EXPECT_TRUE(d.refused());
            EXPECT_EQ(d.message.toStdString(), std::string("line 1 names an account that was deleted"));
            EXPECT_EQ(rowCount(db(), "JV"), way == Way::SavepointRolledBack ? before : before + 1);
        }
    }
}

KT7_BOTH_ENGINES(VoucherWriterTest);

} // namespace
} // namespace kt7::test

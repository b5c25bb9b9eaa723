// A lost connection to the database server. Entry windows open for change:
// the first message says so in lines of its own and how to reopen the
// company, by its name, and the windows still close at once, their change
// given up, looking nothing up on their way out (the server of a cluster of
// the test's own is stopped). Posting runs whose session the server ends
// part-way say how many they posted.
#include "support/FixtureRows.h"
#include "support/OwnPgCluster.h"
#include "support/SampleCompanyFixture.h"
#include "support/ScriptedPrompt.h"

#include "database/CompanyDatabase.h"
#include "inventory/InvPosting.h"
#include "ledger/JVPosting.h"
#include "payables/APChequePosting.h"
#include "payables/APInvoicePosting.h"
#include "platform/db/Query.h"
#include "platform/db/ReopenAdvice.h"
#include "platform/db/SqlDialect.h"
#include "platform/system/Clock.h"
#include "receivables/ARInvoicePosting.h"
#include "receivables/ARPaymentPosting.h"
#include "ledger/JVForm.h"
#include "receivables/CustomerNumberEdit.h"
#include "receivables/ARInvoiceEntry.h"
#include "receivables/ARInvoiceForm.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

namespace kt7::test {
namespace {

void writeVoucher(db::Database& db, int id)
{
    insertRow(db, "JV",
              {{"JVID", id},
               {"JVNumber", 1000 + id},
               {"Source", "GL"},
               {"TransType", "JV"},
               {"GLYear", 2008},
               {"GLPeriod", 5},
               {"TransDate", QDate(2008, 5, 9)},
               {"TransDescription", "Rent"},
               {"Posted", false}});
    for (int seq = 1; seq <= 2; ++seq)
        insertRow(
            db, "JVDet",
            {{"JVID", id}, {"Seq", seq}, {"GLAccountID", 1}, {"GLAmount", QVariant::fromValue(Money::fromCents(seq == 1 ? 100 : -100))}});
}

// The voucher's window, a change typed (its record lock held).
QPointer<ledger::TfrmJV> changing(db::Database& db, int id)
{
    QPointer<ledger::TfrmJV> w = new ledger::TfrmJV(db);
    EXPECT_TRUE(w->openVoucher(id));
    w->show();
    ScriptedPrompt prompt;
    QTest::keyClicks(w->editDescription, " paid");
    EXPECT_TRUE(w->entry().changing());
    return w;
}

// What the OK button of `w` showed.
QString okShows(ledger::TfrmJV* w)
{
    ScriptedPrompt prompt;
    prompt.answerAnyWith(ui::OK);
    QTest::mouseClick(w->btnOK, Qt::LeftButton);
    EXPECT_EQ(prompt.seen().size(), 1);
    return prompt.seenTexts().value(0);
}

TEST(LostServerEntryWindow, SaysHowToReopenAndClosesAtTheFirstClick)
{
    if (!pgAvailable()) GTEST_SKIP() << pgMissingMessage();
    OwnPgCluster cluster;
    ASSERT_TRUE(cluster.ok()) << cluster.log().toStdString();
    const db::CompanyLocation loc = cluster.location(uniqueDbName());
    database::setCurrentCompany(database::createCompanyTables(loc));
    db::Database& db = *database::currentCompany();
    insertRow(db, "Company", {{"CompanyNo", 1}, {"FiscalYear", 2008}, {"DefaultPeriodYYYY", 2008}, {"DefaultPeriodPP", 5}});
    insertRow(db, "GLAccnt", {{"GLAccountID", 1}, {"GLAccount", "1000"}, {"AccountName", "Cash"}, {"AccountType", 1}});
    insertRow(db, "Currency", {{"CurrencyID", 1}, {"CurrencyName", "Home"}});
    insertRow(db, "Customer", {{"CustomerID", 1}, {"CustomerNo", "C1"}, {"CustomerName", "First Customer"}, {"CurrencyID", 1}});
    db::setReopenAdvice(db, QStringLiteral("File > Companies, then Lakeside Traders")); // as the program words it
    writeVoucher(db, 1);
    writeVoucher(db, 2);
    QPointer<ledger::TfrmJV> byCancel = changing(db, 1);
    QPointer<ledger::TfrmJV> byCloseBox = changing(db, 2);
    // A new invoice for the customer, the focus in its customer number.
    QPointer<receivables::TfrmARInvoice> invoice = new receivables::TfrmARInvoice(db);
    invoice->newInvoice();
    ASSERT_TRUE(invoice->entry().setCustomer(1));
    invoice->showHeader();
    invoice->show();
    invoice->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(invoice));
    invoice->customer->edit->setFocus();
    QTRY_VERIFY_WITH_TIMEOUT(invoice->customer->edit->hasFocus(), 10000);
    ASSERT_EQ(invoice->customer->edit->text(), QStringLiteral("C1"));
    ASSERT_TRUE(cluster.halt()) << cluster.log().toStdString();

    // The save fails in the server's words, on lines of their own, and,
    // with the window's record lock gone with the connection, says at once
    // how to reopen the company; so does the next one.
    const QString lost = QStringLiteral("The connection to the database server was lost:");
    for (int attempt = 1; attempt <= 2; ++attempt) {
        SCOPED_TRACE(attempt);
        const QStringList lines = okShows(byCancel).split(QLatin1Char('\n'));
        ASSERT_GE(lines.size(), 4);
        EXPECT_EQ(lines.first(), lost);
        EXPECT_FALSE(lines[1].trimmed().isEmpty()) << "the server's words";
        EXPECT_EQ(lines[lines.size() - 2], QString());
        EXPECT_EQ(lines.last(), QStringLiteral("The locks this workstation held ended with the connection, so the company must be "
                                               "reopened: File > Companies, then Lakeside Traders."));
    }
    ASSERT_TRUE(byCancel && byCancel->isVisible()) << "a save that failed keeps the window";

    // Cancel, and the close box answered No: each closes at once, saying nothing more.
    {
        ScriptedPrompt prompt;
        QTest::mouseClick(byCancel->btnCancel, Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(!byCancel) << "Cancel closes at the first click";
    }
    {
        ScriptedPrompt prompt;
        prompt.expect(QStringLiteral("Do you want to save changes?"), ui::No);
        byCloseBox->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(!byCloseBox) << "the close box, not saving, closes at once";
    }
    // The invoice's Cancel, the focus leaving its customer number: it closes
    // at once and nothing is looked up on its way out (no message).
    {
        ScriptedPrompt prompt;
        QTest::mouseClick(invoice->btnCancel, Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(!invoice || !invoice->isVisible()) << "Cancel closes at the first click";
        EXPECT_TRUE(prompt.seen().isEmpty()) << prompt.seenTexts().join(QLatin1Char('|')).toStdString();
    }
    delete byCancel.data();
    delete byCloseBox.data();
    delete invoice.data();
    database::setCurrentCompany(nullptr);
}

// ---------------------------------------------------------------- posting runs

// A posting run of each kind whose server session is ended part-way: the
// documents committed before stay posted, the one in hand and its batch go
// with the connection, and the run's message says so, names the company with
// how to reopen it and how many were posted; a rerun after reopening posts
// exactly the rest.
struct PostingCase {
    const char* name;
    QString table, key;
    QString postable; // what else a document needs for the run to take it ("" when nothing)
    // Writes a document of the kind, where the sample company has too few to post.
    std::function<void(db::Database& db)> write;
    // Runs it on `db` in batches of two documents, telling `stepped`: the
    // documents posted and those left unposted (named).
    std::function<std::pair<int, int>(db::Database& db, const std::function<void(int)>& stepped)> run;
};

// A printed cheque paying 1.00 of the first invoice still owed.
void writeCheque(db::Database& db)
{
    const int invoice = firstValue(db, R"(SELECT MIN("APInvoiceID") FROM "APInv" WHERE "Owing" > 0)").toInt();
    const int vendor = firstValue(db, QStringLiteral(R"(SELECT "VendorID" FROM "APInv" WHERE "APInvoiceID" = %1)").arg(invoice)).toInt();
    const int bank = firstValue(db, R"(SELECT MIN("BankID") FROM "Bank")").toInt();
    const int id = nextId(db, "APCheq", "ChequeID");
    const QVariant amount = QVariant::fromValue(Money::fromCents(100));
    insertRow(db, "APCheq",
              {{"ChequeID", id},
               {"ChequeNo", 7000 + id},
               {"VendorID", vendor},
               {"BankID", bank},
               {"ChequeAmount", amount},
               {"ChequeDate", clock().today()},
               {"GLYear", clock().today().year()},
               {"GLPeriod", clock().today().month()},
               {"Posted", false}});
    insertRow(db, "APInvChq", {{"ChequeID", id}, {"Seq", 1}, {"APInvoiceID", invoice}, {"PaymentAmount", amount}});
}

// A receipt of one of the first item into the first warehouse.
void writeReceipt(db::Database& db)
{
    const int id = nextId(db, "IReceipt", "ReceiptID");
    insertRow(db, "IReceipt",
              {{"ReceiptID", id},
               {"ReceiptNo", QStringLiteral("R-%1").arg(id)},
               {"VendorID", firstValue(db, R"(SELECT MIN("VendorID") FROM "Vendor")")},
               {"WarehouseID", firstValue(db, R"(SELECT MIN("WarehouseID") FROM "Warehse")")},
               {"PurchaseOrderNo", "PO-1"},
               {"ReceiptDate", clock().today()},
               {"GLYear", clock().today().year()},
               {"GLPeriod", clock().today().month()},
               {"Posted", false}});
    insertRow(db, "IRecDet",
              {{"ReceiptID", id},
               {"Seq", 1},
               {"ItemID", firstValue(db, R"(SELECT MIN("ItemID") FROM "Item")")},
               {"QtyReceived", 1.0},
               {"UnitCost", QVariant::fromValue(Money::fromCents(300))}});
}

// An adjustment of one of the first item in the first warehouse.
void writeAdjustment(db::Database& db)
{
    const int id = nextId(db, "IAdjust", "AdjustmentID");
    insertRow(db, "IAdjust",
              {{"AdjustmentID", id},
               {"AdjDescription", "Count"},
               {"WarehouseID", firstValue(db, R"(SELECT MIN("WarehouseID") FROM "Warehse")")},
               {"AdjDate", clock().today()},
               {"GLYear", clock().today().year()},
               {"GLPeriod", clock().today().month()},
               {"Posted", false}});
    insertRow(db, "IAdjDet",
              {{"AdjustmentID", id}, {"Seq", 1}, {"ItemID", firstValue(db, R"(SELECT MIN("ItemID") FROM "Item")")}, {"Quantity", 1.0}});
}

template <class Run, class Hooks>
std::pair<int, int> postInTwos(Run& run, const std::function<void(int)>& stepped)
{
    Hooks hooks;
    hooks.stepped = stepped;
    run.setHooks(hooks);
    run.setBatchSize(2);
    const auto r = run.run([](const QString&) { return false; });
    return {r.posted, int(r.notPosted.size())};
}

QList<PostingCase> postingCases()
{
    using Stepped = const std::function<void(int)>&;
    return {
        {"journal vouchers",
         "JV",
         "JVID",
         {},
         {},
         [](db::Database& db, Stepped stepped) {
             ledger::JVPostingRun run(db);
             return postInTwos<ledger::JVPostingRun, ledger::JVPostingHooks>(run, stepped);
         }},
        {"AP invoices",
         "APInv",
         "APInvoiceID",
         {},
         {},
         [](db::Database& db, Stepped stepped) {
             payables::APInvoicePostingRun run(db);
             return postInTwos<payables::APInvoicePostingRun, payables::APInvPostingHooks>(run, stepped);
         }},
        {"AP cheques", "APCheq", "ChequeID", QStringLiteral(R"("ChequeNo" IS NOT NULL)"), writeCheque,
         [](db::Database& db, Stepped stepped) {
             payables::ChequePostingRun run(db);
             return postInTwos<payables::ChequePostingRun, payables::ChqPostingHooks>(run, stepped);
         }},
        {"AR invoices",
         "ARInv",
         "ARInvoiceID",
         QStringLiteral(R"("Printed" = TRUE)"),
         {},
         [](db::Database& db, Stepped stepped) {
             receivables::ARInvoicePostingRun run(db);
             return postInTwos<receivables::ARInvoicePostingRun, receivables::ARPostingHooks>(run, stepped);
         }},
        {"AR payments",
         "ARPmt",
         "PaymentID",
         {},
         [](db::Database& db) { writeARPayment(db); },
         [](db::Database& db, Stepped stepped) {
             receivables::ARPaymentPostingRun run(db);
             return postInTwos<receivables::ARPaymentPostingRun, receivables::PmtPostingHooks>(run, stepped);
         }},
        {"inventory receipts",
         "IReceipt",
         "ReceiptID",
         {},
         writeReceipt,
         [](db::Database& db, Stepped stepped) {
             inventory::InvPostingRun run(db, inventory::StockDocumentKind::Receipt);
             return postInTwos<inventory::InvPostingRun, inventory::StockPostingHooks>(run, stepped);
         }},
        {"inventory adjustments",
         "IAdjust",
         "AdjustmentID",
         {},
         writeAdjustment,
         [](db::Database& db, Stepped stepped) {
             inventory::InvPostingRun run(db, inventory::StockDocumentKind::Adjustment);
             return postInTwos<inventory::InvPostingRun, inventory::StockPostingHooks>(run, stepped);
         }},
    };
}

TEST(LostServerPostingRun, SaysHowManyWerePostedAndHowToReopenAndARerunPostsTheRest)
{
    if (!pgAvailable()) GTEST_SKIP() << pgMissingMessage();
    SampleCompanyFixture sample(SampleCompanyFixture::defaultToday(), QStringLiteral("Canada"), db::Engine::PostgreSQL);
    db::Database& other = sample.db();                                           // another workstation's session
    const QString advice = QStringLiteral("File > Companies, then Sample Data"); // as the program words it
    for (const PostingCase& c : postingCases()) {
        SCOPED_TRACE(c.name);
        const QString from = QStringLiteral(" FROM %1 WHERE ").arg(db::sql::quoteId(c.table))
                             + (c.postable.isEmpty() ? QString() : c.postable + QStringLiteral(" AND "));
        auto unposted = [&] { return firstValue(other, QStringLiteral("SELECT COUNT(*)") + from + R"("Posted" IS NOT TRUE)").toInt(); };
        // Six documents of the sample to post (again).
        if (c.write)
            while (firstValue(other, QStringLiteral("SELECT COUNT(*)") + from + QStringLiteral("TRUE")).toInt() < 6) c.write(other);
        {
            db::Query q(other);
            q.lines() << QStringLiteral(R"(UPDATE %1 SET "Posted" = FALSE WHERE %2 IN (SELECT %2)")
                                 .arg(db::sql::quoteId(c.table), db::sql::quoteId(c.key))
                             + from + QStringLiteral(R"(TRUE ORDER BY %1 LIMIT 6))").arg(db::sql::quoteId(c.key));
            q.exec();
        }
        const int before = unposted();
        ASSERT_GE(before, 6);

        // The run's own session; ended from the other one once the run has
        // posted three documents (the third in a batch not yet committed).
        auto session = database::openCompanyDatabase(sample.company().location());
        db::setReopenAdvice(*session, advice);
        const int pid = firstValue(*session, QStringLiteral("SELECT pg_backend_pid()")).toInt();
        QString message;
        int code = 0;
        try {
            c.run(*session, [&](int done) {
                if (done != 3) return;
                db::Query end(other);
                end.lines() << QStringLiteral("SELECT pg_terminate_backend(:pid, 30000)"); // waits until it has ended
                end.bind(QStringLiteral("pid"), pid);
                end.open();
                ASSERT_TRUE(end.next() && end.value(0).toBool());
            });
        } catch (const db::DbError& e) {
            code = e.code();
            message = e.message();
        }
        ASSERT_EQ(code, db::ErrConnectionLost) << message.toStdString();
        const int posted = before - unposted();
        EXPECT_EQ(posted, 2) << "the first batch of two stays posted, the one in hand went with the connection";
        const QStringList lines = message.split(QLatin1Char('\n'));
        EXPECT_EQ(lines.value(0), QStringLiteral("The connection to the database server was lost:"));
        EXPECT_TRUE(lines.contains(QStringLiteral("The locks this workstation held ended with the connection, so the company must be "
                                                  "reopened: File > Companies, then Sample Data.")))
            << message.toStdString();
        EXPECT_EQ(lines.last(), QStringLiteral("The posting stopped part-way: %1 document(s) were posted before the connection was "
                                               "lost. The rest are still unposted; post them once the company is reopened.")
                                    .arg(posted));
        EXPECT_FALSE(message.contains(QLatin1String("()"))) << message.toStdString();

        // Reopened, the run posts exactly the rest (naming any it cannot post).
        session.reset();
        session = database::openCompanyDatabase(sample.company().location());
        const int rest = unposted();
        const auto [postedNow, leftNow] = c.run(*session, [](int) {});
        EXPECT_EQ(postedNow + leftNow, rest);
        EXPECT_EQ(unposted(), leftNow);
    }
}

} // namespace
} // namespace kt7::test

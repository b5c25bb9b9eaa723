// Entry windows open for change when the connection to the database server
// is lost: the first message says so in lines of its own and how to reopen
// the company, by its name, and the windows still close at once, their change
// given up, looking nothing up on their way out. The server of a cluster of
// the test's own is stopped.
#include "support/FixtureRows.h"
#include "support/OwnPgCluster.h"
#include "support/ScriptedPrompt.h"

#include "database/CompanyDatabase.h"
#include "platform/db/ListedName.h"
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
    db::setListedName(db, QStringLiteral("Lakeside Traders")); // as File > Companies lists it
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
    ASSERT_TRUE(cluster.halt());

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

} // namespace
} // namespace kt7::test

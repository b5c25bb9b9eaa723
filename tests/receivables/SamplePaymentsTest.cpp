// An AR payment entered, found and posted on the sample company: a sample
// invoice paid in part with the rest written off through the lookup, the
// list's find and the posting into the invoice.
#include "support/SampleCompanyFixture.h"
#include "support/ScriptedPrompt.h"

#include "ledger/GLAccountSearchForm.h"
#include "ledger/JVForm.h"
#include "platform/db/Query.h"
#include "platform/ui/WindowRegistry.h"
#include "receivables/ARPaymentForm.h"
#include "receivables/ARPaymentsFindForm.h"
#include "receivables/ARPaymentsForm.h"
#include "receivables/ReceivablesWindows.h"
#include "shell/KT7Form.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace kt7::test {
namespace {

void whenModal(std::function<void(QWidget*)> steps)
{
    // Queues steps for a later event-loop pass, so it must be called before the code that opens
    // the dialog; the dialog's own loop runs the timer, posted events are flushed so the dialog is
    // up, and the active modal widget is handed to steps.
    QTimer::singleShot(0, [steps = std::move(steps)] {
        QCoreApplication::sendPostedEvents();
        QWidget* modal = QApplication::activeModalWidget();
        // A failed assertion returns only from this lambda, so steps are skipped and nothing
        // closes the dialog.
        ASSERT_NE(modal, nullptr) << "no dialog came up";
        steps(modal);
    });
}

// With KT7_LOOK_DIR set (a run on a real display), the screen as it is now.
void look(const QString& name)
{
    const QString dir = qEnvironmentVariable("KT7_LOOK_DIR");
    if (dir.isEmpty()) return;
    // The pause lets pending paints finish before the whole screen (window 0) is saved as name.png
    // in that directory.
    QTest::qWait(400);
    QGuiApplication::primaryScreen()->grabWindow(0).save(QDir(dir).filePath(name + ".png"));
}

TEST(SamplePayments, PartPaymentWithAWriteOffEnteredFoundAndPosted)
{
    SampleCompanyFixture sample;
    shell::TfrmKT7 main; // the rights check asks the main window
    receivables::registerReceivablesWindows();
    // The sample's first posted invoice still owing, with its customer.
    db::Query q(sample.db());
    q.lines() << R"(SELECT i."ARInvoiceID", i."InvoiceNo", i."Owing", c."CustomerNo", c."CustomerName" FROM "ARInv" i)"
              << R"(JOIN "Customer" c ON c."CustomerID" = i."CustomerID")"
              << R"(WHERE i."Posted" = :t AND i."Owing" > :z ORDER BY i."ARInvoiceID")";
    q.bind("t", true);
    // Money() is the zero bound, so only invoices still owing match, and ORDER BY makes the pick
    // repeatable.
    q.bind("z", QVariant::fromValue(Money()));
    q.open();
    ASSERT_TRUE(q.next());
    const int invoiceId = q.asInteger("ARInvoiceID");
    const QString invoiceNo = q.asString("InvoiceNo"), customerNo = q.asString("CustomerNo");
    const Money owing = q.asMoney("Owing");
    q.close();

    ScriptedPrompt prompt;
    auto* list = new receivables::TfrmARPayments;
    list->show();
    // New opens the entry window, which is then found through the registry by its object name.
    list->btnNewClick();
    auto* form = ui::findWindow<receivables::TfrmARPayment>("frmARPayment");
    ASSERT_NE(form, nullptr);
    QApplication::setActiveWindow(form);
    auto* customer = form->findChild<QLineEdit*>("editCustomerNo");
    whenModal([&](QWidget* d) {
        auto* search = d->findChild<QLineEdit*>("editFindCustomerNo");
        ASSERT_NE(search, nullptr);
        search->setText(customerNo);
        d->findChild<QPushButton*>("btnOK")->click();
    });
    // Typing the first character of the customer number brings up the customer search queued
    // above, which fills in the full number and confirms.
    QTest::keyClick(customer, customerNo.at(0).toLatin1());
    ASSERT_EQ(customer->text(), customerNo);
    form->findChild<QLineEdit*>("editChequeNo")->setText("S-1");
    form->newLine();
    auto* grid = form->findChild<documents::LineGrid*>("DBGrid1");
    QComboBox* box = nullptr;
    // More than one cboInvoice combo may sit in the viewport, so the visible one is taken as the
    // new line's editor.
    for (QComboBox* c : grid->viewport()->findChildren<QComboBox*>("cboInvoice"))
        if (c->isVisible()) box = c;
    ASSERT_NE(box, nullptr);
    const int at = box->findText(invoiceNo);
    ASSERT_GE(at, 0);
    box->setCurrentIndex(at);
    // setCurrentIndex does not emit activated, which Qt fires only on a user choice, so it is
    // emitted here to make the form take the invoice.
    emit box->activated(at);
    ASSERT_EQ(form->entry().lines().at(0).arInvoiceId, invoiceId);
    // Pay all but 10.00 and write that off to the currency's default account.
    const Money part = owing - Money::fromCents(1000);
    grid->item(0, int(receivables::PmtColumn::Payment))->setText(QString::number(part.toDouble(), 'f', 2));
    grid->item(0, int(receivables::PmtColumn::WriteOff))->setText("10");
    ASSERT_EQ(form->entry().lines().at(0).payment, part);
    // The cheque amount is the payment alone, without the write-off.
    form->findChild<QLineEdit*>("editChequeAmount")->setText(QString::number(part.toDouble(), 'f', 2));
    // Entering the write-off is expected to have filled in the line's account already.
    const std::optional<int> defaultAccount = form->entry().lines().at(0).writeOffAccountId;
    ASSERT_TRUE(defaultAccount);
    // The account lookup opens on the line's account.
    whenModal([&](QWidget* d) {
        auto* search = qobject_cast<ledger::TfrmGLAccountSearch*>(d);
        ASSERT_NE(search, nullptr);
        look("sample-payment-account-lookup");
        EXPECT_EQ(search->GetGLAccountID(), *defaultAccount);
        search->btnOK->click();
    });
    // Opens the account search queued above, which checks the account and confirms it unchanged.
    form->lookup(0, int(receivables::PmtColumn::WriteOffAccount));
    grid->setCurrentCell(0, int(receivables::PmtColumn::Payment));
    look("sample-payment-window");
    form->btnOKClick();
    ASSERT_FALSE(form->isVisible());

    // Find: the cheque of that customer.
    whenModal([&](QWidget* d) {
        auto* find = qobject_cast<receivables::TfrmARPaymentsFind*>(d);
        ASSERT_NE(find, nullptr);
        find->editCustomer->setText(customerNo);
        // setText does not emit textEdited, so the signal is sent by hand to run the form's
        // handling of typed input.
        emit find->editCustomer->textEdited(customerNo);
        find->editCheque->setText("S-1");
        look("sample-payments-find");
        find->btnOKClick();
    });
    list->findChild<QPushButton*>("btnFind")->click();
    // After the find, the list's current row should be the new payment.
    EXPECT_EQ(list->tblARPmt().asString("ChequeNo"), "S-1");
    look("sample-payments-list");
    whenModal([&](QWidget* d) {
        look("sample-payments-filter");
        // The filter dialog is only captured, then dismissed.
        static_cast<QDialog*>(d)->reject();
    });
    list->findChild<QPushButton*>("btnFilter")->click();

    // Posting settles the invoice: the payment and the write-off.
    QStringList posting;
    whenModal([&](QWidget* d) {
        posting << d->windowTitle();
        // Then Post Journal Vouchers is offered.
        whenModal([&](QWidget* jvs) {
            posting << jvs->windowTitle();
            static_cast<QDialog*>(jvs)->reject();
        });
        d->findChild<QPushButton*>("btnOK")->click();
    });
    list->mnuPostClick();
    // Both titles in this order show that the journal voucher prompt followed the payment posting.
    EXPECT_EQ(posting, (QStringList{"Post AR Payments", "Post Journal Vouchers"}));
    db::Query owed(sample.db());
    owed.lines() << R"(SELECT "Owing", "WriteOffAmount" FROM "ARInv" WHERE "ARInvoiceID" = :id)";
    owed.bind("id", invoiceId);
    owed.open();
    ASSERT_TRUE(owed.next());
    // Owing reaches zero because the payment plus the 10.00 write-off equals what was owed.
    EXPECT_EQ(owed.asMoney("Owing"), Money());
    EXPECT_EQ(owed.asMoney("WriteOffAmount"), Money::fromCents(1000));

    // Windows are deleted newest first; main is skipped because it lives on the stack and is
    // destroyed at scope end.
    const QList<QWidget*> windows = ui::windowsInCreationOrder();
    for (auto it = windows.crbegin(); it != windows.crend(); ++it)
        if (*it != &main) delete *it;
}

} // namespace
} // namespace kt7::test

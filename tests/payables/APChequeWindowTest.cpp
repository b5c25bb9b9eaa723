// The cheque windows as a user meets them: a single cheque written from the
// list's New, the cheque run from the same dialog, the drill-down that opens
// a cheque by its ID, deleting, and the list's columns.
#include "PayablesFixture.h"

#include "payables/APChequeForm.h"
#include "payables/APChequeNewForm.h"
#include "payables/APChequesForm.h"
#include "payables/PayablesWindows.h"
#include "platform/db/Query.h"
#include "platform/system/Clock.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/WindowRegistry.h"
#include "shell/ModuleWindows.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

namespace kt7::test {
namespace {

Money cents(qint64 c) { return Money::fromCents(c); }

void whenModal(std::function<void(QWidget*)> steps)
{
    QTimer::singleShot(0, [steps = std::move(steps)] {
        QWidget* modal = QApplication::activeModalWidget();
        ASSERT_NE(modal, nullptr) << "no dialog came up";
        steps(modal);
    });
}

// With KT7_LOOK_DIR set (a run on a real display), the screen as it is now.
void look(const QString& name)
{
    const QString dir = qEnvironmentVariable("KT7_LOOK_DIR");
    if (dir.isEmpty()) return;
    QTest::qWait(400);
    QGuiApplication::primaryScreen()->grabWindow(0).save(QDir(dir).filePath(name + ".png"));
}

class APChequeWindowTest : public PayablesTest {
protected:
    void SetUp() override
    {
        PayablesTest::SetUp();
        if (IsSkipped()) return;
        setClock(&clock_);
        db::Table c(db(), "Company.DAT");
        c.open();
        c.edit();
        c.setValue("FiscalYear", 2008);
        c.setValue("DefaultPeriodYYYY", 2008);
        c.setValue("DefaultPeriodPP", 3);
        c.post();
        insertRow(db(), "GLAccnt", {{"GLAccountID", 1}, {"GLAccount", "1000"}, {"AccountName", "Bank"}, {"AccountType", 1}});
        insertRow(db(), "Bank", {{"BankID", 1}, {"BankName", "Main Bank"}, {"BankGLAccountID", 1}, {"CurrencyID", home}});
        addVendor(db(), 10005, "ACME", "Acme Supplies", home, {{"AddressLine1", "12 Main Street"}, {"City", "Toronto"}});
        addVendor(db(), 10006, "BETA", "Beta Co", home);
        invoice(201, 10005, "A-1", 10000, 200, QDate(2008, 3, 20));
        invoice(202, 10005, "A-2", 5000, 0, {});
        invoice(203, 10006, "B-1", 3000, 0, {});
        payables::registerPayablesWindows();
    }
    void TearDown() override
    {
        for (QWidget* w : ui::windowsInCreationOrder()) w->hide();
        setClock(nullptr);
        PayablesTest::TearDown();
    }
    void invoice(int id, int vendor, const QString& no, qint64 amount, qint64 discount, QDate discountDate)
    {
        QVariantMap v{{"APInvoiceID", id}, {"VendorID", vendor}, {"InvoiceNo", no}, {"InvoiceDate", QDate(2008, 2, 1)},
                      {"DueDate", QDate(2008, 3, 1)}, {"InvoiceAmount", QVariant::fromValue(cents(amount))},
                      {"Owing", QVariant::fromValue(cents(amount))}, {"Posted", true}};
        if (discount) v["DiscountAmount"] = QVariant::fromValue(cents(discount));
        if (discountDate.isValid()) v["DiscountDate"] = discountDate;
        insertRow(db(), "APInv", v);
    }
    int rows(const QString& table)
    {
        db::Query q(db());
        q.lines() << QStringLiteral(R"(SELECT COUNT(*) FROM "%1")").arg(table);
        q.open();
        q.next();
        return q.value(0).toInt();
    }
    FixedClock clock_{QDate(2008, 3, 15)};
};

TEST_P(APChequeWindowTest, SingleChequeFromTheList)
{
    ScriptedPrompt prompt;
    auto* list = new payables::TfrmAPCheques;
    list->show();
    whenModal([](QWidget* d) {
        d->findChild<QRadioButton*>("optSingleCheque")->setChecked(true);
        look("new-cheque-dialog");
        d->findChild<QPushButton*>("btnOK")->click();
    });
    list->btnNewClick();
    auto* form = ui::findWindow<payables::TfrmAPCheque>("frmAPCheque");
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), "New Cheque");
    auto* vendorNo = form->findChild<QLineEdit*>("editVendorNo");
    vendorNo->setFocus();
    vendorNo->setText("ACME");
    emit vendorNo->editingFinished();
    EXPECT_EQ(form->entry().header().vendorId, 10005);
    EXPECT_EQ(form->entry().header().bankId, 1);
    form->newLine();
    auto* grid = form->findChild<QTableWidget*>("DBGrid1");
    auto* invoice = qobject_cast<QComboBox*>(grid->cellWidget(0, 0));
    ASSERT_NE(invoice, nullptr);
    const int at = invoice->findText("A-1");
    ASSERT_GE(at, 0);
    invoice->setCurrentIndex(at);
    emit invoice->activated(at);
    EXPECT_EQ(grid->item(0, 6)->text(), "98.00");
    EXPECT_EQ(form->findChild<QLineEdit*>("editChequeAmount")->text(), "98.00");
    // A payment above what is due is refused and the old one stays.
    prompt.expect("Payment exceeds amount due.\nMake changes or press Esc to undo");
    grid->item(0, 6)->setText("98.01");
    EXPECT_EQ(grid->item(0, 6)->text(), "98.00");
    look("cheque-window");
    form->btnOKClick();
    EXPECT_EQ(rows("APCheq"), 1);
    EXPECT_EQ(rows("APInvChq"), 1);
    EXPECT_EQ(list->tblAPCheq().asInteger("ChequeID"), 0);
    list->mnuRefreshClick();
    look("cheques-list");
    // The list shows the unprinted cheque.
    const QAbstractItemModel* m = list->grid->model();
    EXPECT_EQ(m->data(m->index(0, 1)).toString(), "Not Printed ");
    EXPECT_EQ(m->data(m->index(0, 2)).toString(), "98.00");
    EXPECT_EQ(m->data(m->index(0, 3)).toString(), "ACME");
    EXPECT_EQ(m->data(m->index(0, 4)).toString(), "Acme Supplies");
    EXPECT_EQ(m->data(m->index(0, 5)).toString(), "03/2008");
    EXPECT_EQ(m->data(m->index(0, 6)).toString(), "No");
}

TEST_P(APChequeWindowTest, RunDrillDownAndDelete)
{
    ScriptedPrompt prompt;
    auto* list = new payables::TfrmAPCheques;
    list->show();
    whenModal([](QWidget* d) {
        d->findChild<QRadioButton*>("optAutoCreate")->setChecked(true);
        d->findChild<ui::DateEdit*>("editDueDate")->setDate(QDate(2008, 3, 31));
        d->findChild<QPushButton*>("btnOK")->click();
    });
    prompt.expect("2 cheque(s) were created.");
    list->btnNewClick();
    EXPECT_EQ(rows("APCheq"), 2);

    // The drill-down of GL History and the bank reconciliation.
    EXPECT_EQ(shell::openDocumentWindow("frmAPCheque", 0), shell::DocumentOpen::Shown);
    auto* form = ui::findWindow<payables::TfrmAPCheque>("frmAPCheque");
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), "Cheque (Not Printed)");
    EXPECT_EQ(form->findChild<QTableWidget*>("DBGrid1")->rowCount(), 2);
    form->btnCancelClick();
    EXPECT_EQ(shell::openDocumentWindow("frmAPCheque", 99), shell::DocumentOpen::NotFound);

    // Delete an unprinted cheque; a posted one is refused.
    list->mnuRefreshClick();
    list->tblAPCheq().first();
    const int first = list->tblAPCheq().asInteger("ChequeID");
    prompt.expect(QStringLiteral("Delete cheque for '%1'?").arg(first == 0 ? "Acme Supplies" : "Beta Co"), ui::OK);
    list->btnDeleteClick();
    EXPECT_EQ(rows("APCheq"), 1);
    db::Query q(db());
    q.lines() << R"(UPDATE "APCheq" SET "Posted" = :t, "ChequeNo" = 77)";
    q.bind("t", true);
    q.exec();
    list->mnuRefreshClick();
    list->tblAPCheq().first();
    prompt.expect("Delete cheque '77'?", ui::OK);
    prompt.expect("Unable to delete cheque '77'...\nIt has already been posted");
    list->btnDeleteClick();
    EXPECT_EQ(rows("APCheq"), 1);
    EXPECT_GE(rows("APInvChq"), 1);
}

KT7_PAYABLES_ENGINES(APChequeWindowTest);

} // namespace
} // namespace kt7::test

// The cheque windows as a user meets them: a single cheque written from the
// list's New, the cheque run from the same dialog, the drill-down that opens
// a cheque by its ID, deleting, and the list's columns.
#include "PayablesFixture.h"
#include "support/LookupChoice.h"

#include "ledger/BanksForm.h"
#include "payables/APChequeEntry.h"
#include "payables/APChequeForm.h"
#include "payables/VendorsForm.h"
#include "shell/KT7Form.h"
#include "payables/APChequeNewForm.h"
#include "payables/APChequesFindForm.h"
#include "payables/APChequesForm.h"
#include "payables/APChequesReport.h"
#include "payables/APInvoicesFilterForm.h"
#include "payables/APInvoicesFindForm.h"
#include "payables/APInvoicesForm.h"
#include "platform/report/PageModel.h"
#include "payables/APChequesPostForm.h"
#include "payables/APChequesPrintForm.h"
#include "platform/report/PrinterService.h"
#include "payables/PayablesWindows.h"
#include "payables/VendorSearchForm.h"
#include "platform/db/Query.h"
#include "platform/system/Clock.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/WindowRegistry.h"
#include "shell/DialerForm.h"
#include "shell/MainServices.h"
#include "shell/ModuleWindows.h"
#include "platform/system/Environment.h"
#include "support/DeferredSteps.h"
#include "support/ModalSteps.h"
#include "support/WindowSteps.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QRegularExpression>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QHeaderView>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>

namespace kt7::test {
namespace {

Money cents(qint64 c) { return Money::fromCents(c); }

// Clicks a modal dialog's OK (whenModal closes a dialog it left open, the run
// refused, the period among them, with a failure).
void clickOK(QWidget* dialog) { dialog->findChild<QPushButton*>("btnOK")->click(); }

// With KT7_LOOK_DIR set (a run on a real display), the screen as it is now.
void look(const QString& name)
{
    const QString dir = qEnvironmentVariable("KT7_LOOK_DIR");
    if (dir.isEmpty()) return;
    EXPECT_TRUE(screenShown()) << name.toStdString();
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
        QVariantMap v{{"APInvoiceID", id},
                      {"VendorID", vendor},
                      {"InvoiceNo", no},
                      {"InvoiceDate", QDate(2008, 2, 1)},
                      {"DueDate", QDate(2008, 3, 1)},
                      {"InvoiceAmount", QVariant::fromValue(cents(amount))},
                      {"Owing", QVariant::fromValue(cents(amount))},
                      {"Posted", true}};
        if (discount) v["DiscountAmount"] = QVariant::fromValue(cents(discount));
        if (discountDate.isValid()) v["DiscountDate"] = discountDate;
        insertRow(db(), "APInv", v);
    }
    // A new cheque in its window, shown and active.
    void openNewCheque(payables::TfrmAPCheque*& form)
    {
        form = new payables::TfrmAPCheque;
        form->startNew();
        form->show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    }
    // The cheque's vendor chosen as a user does: "A" typed in the vendor
    // number, Acme taken in the vendor search; the window active again.
    void pickAcme(payables::TfrmAPCheque* form)
    {
        whenModal([](QWidget* d) { qobject_cast<payables::TfrmVendorSearch*>(d)->btnOK->click(); });
        auto* vendorNo = form->findChild<QLineEdit*>("editVendorNo");
        vendorNo->setFocus();
        QTest::keyClick(vendorNo, 'A');
        ASSERT_EQ(form->entry().header().vendorId, 10005);
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form));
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
    list->resize(700, 480);
    list->move(40, 30);
    // The selection dialog comes up centred over the list, at the size it shows with.
    whenModal([list](QWidget* d) {
        const auto offCentre = [&] { return (d->frameGeometry().center() - list->frameGeometry().center()).manhattanLength(); };
        EXPECT_TRUE(QTest::qWaitFor([&] { return offCentre() <= 4; }, 10000));
        EXPECT_LE((d->frameGeometry().center() - list->frameGeometry().center()).manhattanLength(), 4)
            << "dialog " << d->frameGeometry().center().x() << "," << d->frameGeometry().center().y() << " list "
            << list->frameGeometry().center().x() << "," << list->frameGeometry().center().y();
        d->findChild<QRadioButton*>("optSingleCheque")->setChecked(true);
        look("new-cheque-dialog");
        clickOK(d);
    });
    list->btnNewClick();
    auto* form = ui::findWindow<payables::TfrmAPCheque>("frmAPCheque");
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), "New Cheque");
    auto* vendorNo = form->findChild<QLineEdit*>("editVendorNo");
    vendorNo->setFocus();
    // A key typed into the vendor number opens the lookup on that key.
    whenModal([&](QWidget* d) {
        auto* search = qobject_cast<payables::TfrmVendorSearch*>(d);
        ASSERT_NE(search, nullptr);
        search->btnOK->click();
    });
    QTest::keyClick(vendorNo, 'A');
    EXPECT_EQ(form->entry().header().vendorId, 10005);
    EXPECT_EQ(vendorNo->text(), "ACME");
    EXPECT_EQ(form->entry().header().bankId, 1);
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    form->newLine();
    auto* grid = form->findChild<QTableWidget*>("DBGrid1");
    // The invoice column picks from the vendor's invoices: a typed key opens
    // the pick list on the first that matches, and the choice proposes the
    // amount due less the open discount.
    QTest::keyClick(grid, 'A');
    auto* invoice = qobject_cast<QComboBox*>(QApplication::focusWidget());
    ASSERT_NE(invoice, nullptr);
    EXPECT_EQ(invoice->currentText(), "A-1");
    EXPECT_EQ(invoice->count(), 3) << "blank, A-1 and A-2: only the vendor's invoices";
    QTest::keyClick(invoice, Qt::Key_Return);
    EXPECT_EQ(grid->item(0, 0)->text(), "A-1");
    EXPECT_EQ(grid->item(0, 6)->text(), "98.00");
    EXPECT_EQ(form->findChild<QLineEdit*>("editChequeAmount")->text(), "98.00");
    // A payment above what is due stays as typed; OK refuses it and puts the
    // user on it, the window open and nothing written.
    grid->item(0, 6)->setText("98.01");
    EXPECT_EQ(grid->item(0, 6)->text(), "98.01");
    EXPECT_TRUE(prompt.seenTexts().isEmpty()) << "nothing said while the line is being typed";
    prompt.expect("Payment exceeds amount due.\nMake changes or press Esc to undo");
    form->btnOKClick();
    ASSERT_TRUE(form->isVisible());
    EXPECT_EQ(rows("APCheq"), 0);
    EXPECT_EQ(grid->item(0, 6)->text(), "98.01");
    EXPECT_EQ(std::pair(grid->currentRow(), grid->currentColumn()), std::pair(0, 6));
    grid->item(0, 6)->setText("98.00");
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
    EXPECT_EQ(m->data(m->index(0, 5)).toString(), "3/2008"); // as the AP invoices list shows it
    EXPECT_EQ(m->data(m->index(0, 6)).toString(), "No");
}

TEST_P(APChequeWindowTest, HeaderKeysAndButtons)
{
    ScriptedPrompt prompt;
    payables::TfrmAPCheque* form = nullptr;
    ASSERT_NO_FATAL_FAILURE(openNewCheque(form));
    // A suspended vendor may still be paid: the lookup takes it.
    {
        db::Query q(db());
        q.lines() << R"(UPDATE "Vendor" SET "Suspended" = :s WHERE "VendorID" = 10006)";
        q.bind("s", true);
        q.exec();
    }
    auto* vendorNo = form->findChild<QLineEdit*>("editVendorNo");
    vendorNo->setFocus();
    QString found;
    whenModal([&](QWidget* d) {
        auto* search = qobject_cast<payables::TfrmVendorSearch*>(d);
        ASSERT_NE(search, nullptr);
        // The typed key is replayed once the lookup shows.
        EXPECT_TRUE(QTest::qWaitFor([&] { return search->tblVendor().asString("VendorNo") == "BETA"; }, 10000));
        found = search->tblVendor().asString("VendorNo");
        search->btnOK->click();
    });
    QTest::keyClick(vendorNo, 'B');
    EXPECT_EQ(found, "BETA");
    EXPECT_EQ(form->entry().header().vendorId, 10006);
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    vendorNo->setFocus();
    // Enter in a vendor number that shows a vendor goes on to the cheque number.
    QTest::keyClick(vendorNo, Qt::Key_Return);
    EXPECT_TRUE(form->findChild<QLineEdit*>("editChequeNo")->hasFocus());
    // Delete clears the vendor.
    vendorNo->setFocus();
    QTest::keyClick(vendorNo, Qt::Key_Delete);
    EXPECT_FALSE(form->entry().header().vendorId.has_value());

    // The two buttons open the vendors and banks lists on the cheque's vendor and bank.
    {
        insertRow(db(), "Bank", {{"BankID", 2}, {"BankName", "Another Bank"}, {"BankGLAccountID", 1}, {"CurrencyID", home}});
        shell::TfrmKT7 main; // the rights check asks the main window
        whenModal([](QWidget* d) { qobject_cast<payables::TfrmVendorSearch*>(d)->btnOK->click(); });
        vendorNo->setFocus();
        QTest::keyClick(vendorNo, 'B');
        ASSERT_EQ(form->entry().header().vendorId, 10006);
        ASSERT_EQ(form->entry().header().bankId, 1);
        form->findChild<QToolButton*>("btnVendor")->click();
        auto* vendors = ui::findWindow<payables::TfrmVendors>("frmVendors");
        ASSERT_NE(vendors, nullptr);
        EXPECT_EQ(vendors->tblVendor->asInteger("VendorID"), 10006);
        form->findChild<QToolButton*>("btnBank")->click();
        auto* banks = ui::findWindow<ledger::TfrmBanks>("frmBanks");
        ASSERT_NE(banks, nullptr);
        EXPECT_EQ(banks->tblBank().asInteger("BankID"), 1) << "on the cheque's bank, not the first by name";
        delete vendors;
        delete banks;
        vendorNo->setFocus();
        QTest::keyClick(vendorNo, Qt::Key_Delete);
    }

    // "+" and "-" step the cheque date by a day; the calendar sets it.
    auto* dateEdit = form->findChild<ui::DateEdit*>("editChequeDate");
    ASSERT_EQ(form->entry().header().chequeDate, QDate(2008, 3, 15));
    dateEdit->setFocus();
    QTest::keyClick(dateEdit, Qt::Key_Plus);
    QTest::keyClick(dateEdit, Qt::Key_Plus);
    EXPECT_EQ(form->entry().header().chequeDate, QDate(2008, 3, 17));
    QTest::keyClick(dateEdit, Qt::Key_Minus);
    EXPECT_EQ(form->entry().header().chequeDate, QDate(2008, 3, 16));
    QString caption;
    QDate start;
    ui::setDatePicker([&](QWidget*, const QString& c, QDate s) {
        caption = c;
        start = s;
        return std::optional<QDate>(QDate(2008, 4, 2));
    });
    QTest::keyClick(dateEdit, Qt::Key_Return, Qt::ControlModifier);
    ui::setDatePicker({});
    EXPECT_EQ(caption, "Cheque Date");
    EXPECT_EQ(start, QDate(2008, 3, 16));
    EXPECT_EQ(form->entry().header().chequeDate, QDate(2008, 4, 2));

    // A key in the amount only explains where the amount comes from.
    auto* amount = form->findChild<QLineEdit*>("editChequeAmount");
    prompt.expect("Cheque Amount is read-only...\n\nThe cheque amount is calculated based on the invoice payment amounts.");
    QTest::keyClick(amount, Qt::Key_5);
    EXPECT_EQ(amount->text(), "");
    form->btnCancelClick();
}

TEST_P(APChequeWindowTest, HeaderFieldsAreTakenOnLeavingThem)
{
    ScriptedPrompt prompt;
    payables::TfrmAPCheque* form = nullptr;
    ASSERT_NO_FATAL_FAILURE(openNewCheque(form));
    // The first show fits the grid to 7 lines; a double-click on the bottom panel restores that size.
    auto* lines = form->findChild<QTableWidget*>("DBGrid1");
    EXPECT_EQ(lines->height(),
              7 * lines->verticalHeader()->defaultSectionSize() + lines->horizontalHeader()->sizeHint().height() + 2 * lines->frameWidth());
    const QSize first = form->size();
    form->resize(first + QSize(120, 90));
    QTest::mouseDClick(form->findChild<QWidget*>("Panel2"), Qt::LeftButton);
    EXPECT_EQ(form->size(), first);
    ASSERT_NO_FATAL_FAILURE(pickAcme(form));
    // The vendor's address shows beside it.
    EXPECT_EQ(form->findChild<QLabel*>("lblAddress")->text(), "12 Main Street, Toronto");

    // The year shows four digits, its last two while it is edited; a year
    // that is not two digits is refused on leaving it.
    auto* year = form->findChild<QLineEdit*>("editGLYear");
    EXPECT_EQ(year->text(), "2008");
    year->setFocus();
    EXPECT_EQ(year->text(), "08");
    year->selectAll();
    QTest::keyClicks(year, "-1");
    prompt.expect("Period invalid...\nEnter year as 2 digits");
    QTest::keyClick(year, Qt::Key_Tab);
    EXPECT_TRUE(year->hasFocus());
    EXPECT_EQ(year->text(), "-1") << "kept as typed";
    EXPECT_EQ(form->entry().header().glYear, 2008);
    year->selectAll();
    QTest::keyClicks(year, "09");
    QTest::keyClick(year, Qt::Key_Tab);
    EXPECT_EQ(form->entry().header().glYear, 2009);
    EXPECT_EQ(year->text(), "2009");

    // A typed cheque date is taken on leaving the date, so the payment an
    // invoice proposes follows it: after A-1's discount date, no discount.
    auto* date = form->findChild<ui::DateEdit*>("editChequeDate");
    date->setFocus();
    date->setText("21 Mar 08");
    QTest::keyClick(date, Qt::Key_Tab);
    EXPECT_EQ(form->entry().header().chequeDate, QDate(2008, 3, 21));
    form->newLine();
    ASSERT_TRUE(form->entry().setInvoice(0, 201));
    EXPECT_EQ(form->entry().lines()[0].payment, cents(10000));
    // The typed cheque number is taken too, and names the cheque.
    auto* number = form->findChild<QLineEdit*>("editChequeNo");
    number->setFocus();
    number->selectAll();
    QTest::keyClicks(number, "512");
    QTest::keyClick(number, Qt::Key_Tab);
    EXPECT_EQ(form->entry().header().chequeNo, 512);
    EXPECT_EQ(form->windowTitle(), "Cheque 512");
    // Text that is not a whole number is refused there, the number kept.
    for (const char* typed : {"5,12", "12abc", "5.5"}) {
        number->setFocus();
        number->selectAll();
        QTest::keyClicks(number, typed);
        prompt.expect("Cheque no. must be a whole number");
        QTest::keyClick(number, Qt::Key_Tab);
        EXPECT_TRUE(number->hasFocus()) << typed;
        EXPECT_EQ(form->entry().header().chequeNo, 512) << typed;
    }
    number->selectAll();
    QTest::keyClicks(number, "1,024");
    QTest::keyClick(number, Qt::Key_Tab);
    EXPECT_EQ(form->entry().header().chequeNo, 1024);
    // A payment with a comma that groups nothing is refused, not read as 2,050.00.
    auto* chequeLines = form->findChild<QTableWidget*>("DBGrid1");
    prompt.expect("Payment: '20,50' is not an amount");
    chequeLines->item(0, 6)->setText("20,50");
    EXPECT_EQ(form->entry().lines()[0].payment, cents(10000));
    chequeLines->item(0, 6)->setText("20.50");
    EXPECT_EQ(form->entry().lines()[0].payment, cents(2050));

    // Delete in the bank combo clears the bank.
    auto* bank = form->findChild<ui::LookupCombo*>("cboBank");
    bank->setFocus();
    QTest::keyClick(bank, Qt::Key_Delete);
    EXPECT_FALSE(form->entry().header().bankId.has_value());
    EXPECT_EQ(bank->currentText(), "");
    form->btnCancelClick();
}

TEST_P(APChequeWindowTest, EnterAndPageDownMoveThroughTheCheque)
{
    ScriptedPrompt prompt;
    payables::TfrmAPCheque* form = nullptr;
    ASSERT_NO_FATAL_FAILURE(openNewCheque(form));
    ASSERT_NO_FATAL_FAILURE(pickAcme(form));
    // Enter in a header field goes to the next one.
    auto* chequeNo = form->findChild<QLineEdit*>("editChequeNo");
    chequeNo->setFocus();
    QTest::keyClick(chequeNo, Qt::Key_Return);
    EXPECT_TRUE(form->findChild<QWidget*>("editChequeDate")->hasFocus());
    EXPECT_TRUE(form->isVisible()) << "Enter is not OK";
    // Page Down in the header goes to the lines: a first line, on its invoice.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown);
    auto* grid = form->findChild<QTableWidget*>("DBGrid1");
    ASSERT_EQ(grid->rowCount(), 1);
    EXPECT_EQ(grid->currentColumn(), 0);
    // Enter: the invoice column to the payment column; past the last line a
    // blank last line is the one to fill, not a second one.
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(grid->currentColumn(), 6);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(grid->rowCount(), 1);
    EXPECT_EQ(grid->currentColumn(), 0);

    // With the cell editors open, Enter moves on the same way: a typed key
    // picks the invoice, Enter goes to its payment, a typed payment and Enter
    // go to a new line.
    QTest::keyClick(QApplication::focusWidget(), 'A');
    ASSERT_TRUE(qobject_cast<QComboBox*>(QApplication::focusWidget()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(grid->item(0, 6)->text(), "98.00");
    EXPECT_EQ(grid->currentColumn(), 6);
    ASSERT_TRUE(qobject_cast<QLineEdit*>(QApplication::focusWidget())) << "the payment's editor shows";
    QTest::keyClicks(QApplication::focusWidget(), "50");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(form->entry().lines()[0].payment, cents(5000));
    EXPECT_EQ(form->findChild<QLineEdit*>("editChequeAmount")->text(), "50.00");
    ASSERT_EQ(grid->rowCount(), 2);
    EXPECT_EQ(grid->currentRow(), 1);
    EXPECT_EQ(grid->currentColumn(), 0);
    EXPECT_TRUE(form->isVisible()) << "Enter in a cell is not OK";
    // Enter in the pick list of the second line: A-2 at its full amount.
    QTest::keyClicks(QApplication::focusWidget(), "A-2");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(grid->item(1, 0)->text(), "A-2");
    EXPECT_EQ(grid->item(1, 6)->text(), "50.00");
    EXPECT_EQ(form->findChild<QLineEdit*>("editChequeAmount")->text(), "100.00");
    EXPECT_EQ(grid->currentColumn(), 6);

    // Page Down in the lines appends one (with an editor open too).
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown);
    EXPECT_EQ(grid->rowCount(), 3);
    EXPECT_EQ(grid->currentRow(), 2);
    EXPECT_EQ(grid->currentColumn(), 0);

    // Shift+Tab from the first line's invoice goes back to Void; leaving the
    // grid goes back to its first line.
    grid->setCurrentCell(0, 0);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    auto* voidBox = form->findChild<QWidget*>("chkVoid");
    EXPECT_TRUE(voidBox->hasFocus());
    // Coming back into the grid selects the invoice column.
    grid->setCurrentCell(1, 6);
    QTest::keyClick(voidBox, Qt::Key_Tab);
    EXPECT_TRUE(grid->hasFocus() || grid->isAncestorOf(QApplication::focusWidget()));
    EXPECT_EQ(grid->currentRow(), 1);
    EXPECT_EQ(grid->currentColumn(), 0);
    // Leaving for a header field: the first line, on its invoice.
    grid->setCurrentCell(1, 6);
    form->findChild<QLineEdit*>("editChequeNo")->setFocus();
    EXPECT_EQ(grid->currentRow(), 0);
    EXPECT_EQ(grid->currentColumn(), 0);
    EXPECT_EQ(form->findChild<QLineEdit*>("editChequeAmount")->text(), "100.00");
    form->btnCancelClick();
}

// Once the vendor is in, the lines hold a first line ready for its invoice,
// and a click in its invoice cell drops down the vendor's open invoices.
TEST_P(APChequeWindowTest, FirstLineReadyWithTheOpenInvoicesAtTheFirstClick)
{
    invoice(204, 10005, "A-3", 7000, 0, {});
    {
        db::Query q(db());
        q.lines() << R"(UPDATE "APInv" SET "Owing" = :z WHERE "APInvoiceID" = :id)";
        q.bind("z", QVariant::fromValue(Money()));
        q.bind("id", 204);
        q.exec();
    }
    ScriptedPrompt prompt;
    payables::TfrmAPCheque* form = nullptr;
    ASSERT_NO_FATAL_FAILURE(openNewCheque(form));
    auto* grid = form->findChild<QTableWidget*>("DBGrid1");
    EXPECT_EQ(grid->rowCount(), 0);
    ASSERT_NO_FATAL_FAILURE(pickAcme(form));
    ASSERT_EQ(grid->rowCount(), 1) << "the first line is ready";
    EXPECT_EQ(form->findChild<QLineEdit*>("editChequeAmount")->text(), "") << "a ready line pays nothing yet";

    // One click in the invoice cell: the vendor's open invoices, dropped down.
    const QRect cell = grid->visualRect(grid->model()->index(0, 0));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    const auto droppedDown = [&] {
        auto* c = grid->viewport()->findChild<QComboBox*>("cboInvoice");
        return c && c->isVisible() && c->view()->isVisible();
    };
    EXPECT_TRUE(QTest::qWaitFor(droppedDown, 10000)) << "the pick list drops down";
    auto* box = grid->viewport()->findChild<QComboBox*>("cboInvoice");
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(box->isVisible());
    EXPECT_TRUE(box->view()->isVisible()) << "the list is dropped down";
    QStringList offered;
    for (int i = 0; i < box->count(); ++i) offered << box->itemText(i);
    EXPECT_EQ(offered, (QStringList{"", "A-1", "A-2"}));
    // Choosing one fills the line.
    const int at = box->findText("A-2");
    box->setCurrentIndex(at);
    emit box->activated(at);
    box->hidePopup();
    EXPECT_EQ(form->entry().lines().at(0).apInvoiceId, 202);
    EXPECT_EQ(grid->item(0, 0)->text(), "A-2");
    EXPECT_EQ(grid->item(0, 6)->text(), "50.00");
    EXPECT_EQ(form->findChild<QLineEdit*>("editChequeAmount")->text(), "50.00");

    // The entry: the ready line does not hold the vendor; a line with its invoice does.
    payables::APChequeEntry e(db());
    e.startNew();
    ASSERT_TRUE(e.setVendor(10005).allowed());
    ASSERT_EQ(e.lines().size(), 1);
    EXPECT_TRUE(e.setVendor(10006).allowed());
    EXPECT_EQ(e.lines().size(), 1);
    ASSERT_TRUE(e.setInvoice(0, 203).allowed());
    EXPECT_FALSE(e.setVendor(10005).allowed());
    e.cancel();
    form->btnCancelClick();
}

TEST_P(APChequeWindowTest, LinePopupAndPostedCheque)
{
    ScriptedPrompt prompt;
    payables::TfrmAPCheque* form = nullptr;
    ASSERT_NO_FATAL_FAILURE(openNewCheque(form));
    ASSERT_NO_FATAL_FAILURE(pickAcme(form));
    auto* grid = form->findChild<QTableWidget*>("DBGrid1");
    auto* amount = form->findChild<QLineEdit*>("editChequeAmount");

    // Ctrl+Ins appends a line on its invoice; again on a blank last line it stays there.
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Insert, Qt::ControlModifier);
    ASSERT_EQ(grid->rowCount(), 1);
    EXPECT_EQ(grid->currentColumn(), 0);
    EXPECT_TRUE(grid->hasFocus() || grid->isAncestorOf(QApplication::focusWidget()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_EQ(grid->rowCount(), 1);
    QTest::keyClick(QApplication::focusWidget(), 'A');
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Insert, Qt::ControlModifier);
    ASSERT_EQ(grid->rowCount(), 2);
    EXPECT_EQ(grid->currentRow(), 1);
    QTest::keyClicks(QApplication::focusWidget(), "A-2");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(amount->text(), "148.00");

    // Ctrl+Del asks first; Cancel keeps the line, OK removes it and the amount follows.
    grid->setCurrentCell(0, 6);
    prompt.expect("Delete record?", ui::Cancel);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(grid->rowCount(), 2);
    prompt.expect("Delete record?", ui::OK);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete, Qt::ControlModifier);
    ASSERT_EQ(grid->rowCount(), 1);
    EXPECT_EQ(grid->item(0, 0)->text(), "A-2");
    EXPECT_EQ(amount->text(), "50.00");
    prompt.expect("Delete record?", ui::OK);
    form->deleteLine();
    EXPECT_EQ(grid->rowCount(), 0);
    EXPECT_EQ(amount->text(), "") << "no line, no amount";
    form->btnCancelClick();

    // A posted cheque: every attempt at a change says why it cannot be made,
    // and nothing changes.
    insertRow(db(), "APCheq",
              {{"ChequeID", 7},
               {"ChequeNo", 300},
               {"VendorID", 10005},
               {"BankID", 1},
               {"ChequeAmount", QVariant::fromValue(cents(5000))},
               {"ChequeDate", QDate(2008, 3, 10)},
               {"GLYear", 2008},
               {"GLPeriod", 3},
               {"Posted", true}});
    insertRow(db(), "APInvChq", {{"ChequeID", 7}, {"APInvoiceID", 202}, {"Seq", 1}, {"PaymentAmount", QVariant::fromValue(cents(5000))}});
    auto* posted = new payables::TfrmAPCheque;
    ASSERT_TRUE(posted->locateCheque(7));
    posted->show();
    posted->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(posted));
    const QString message = payables::postedChequeMessage();
    auto* chequeNo = posted->findChild<QLineEdit*>("editChequeNo");
    chequeNo->setFocus();
    prompt.expect(message);
    QTest::keyClick(chequeNo, '9');
    EXPECT_EQ(chequeNo->text(), "300");
    auto* dateEdit = posted->findChild<QLineEdit*>("editChequeDate");
    dateEdit->setFocus();
    prompt.expect(message);
    QTest::keyClick(dateEdit, Qt::Key_Plus);
    EXPECT_EQ(posted->entry().header().chequeDate, QDate(2008, 3, 10));
    prompt.expect(message);
    posted->findChild<QCheckBox*>("chkVoid")->click();
    EXPECT_FALSE(posted->findChild<QCheckBox*>("chkVoid")->isChecked());
    EXPECT_EQ(posted->entry().header().chequeDate, QDate(2008, 3, 10));
    auto* pgrid = posted->findChild<QTableWidget*>("DBGrid1");
    pgrid->setFocus();
    pgrid->setCurrentCell(0, 6);
    prompt.expect(message);
    QTest::keyClick(pgrid, Qt::Key_Insert, Qt::ControlModifier);
    prompt.expect(message);
    QTest::keyClick(pgrid, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(pgrid->rowCount(), 1);
    // Its lines open no editor.
    QTest::keyClick(pgrid, '1');
    EXPECT_FALSE(pgrid->viewport()->isAncestorOf(QApplication::focusWidget())) << "no cell editor";
    EXPECT_EQ(pgrid->item(0, 6)->text(), "50.00");
    EXPECT_TRUE(prompt.allUsed());
    posted->btnOKClick();
}

TEST_P(APChequeWindowTest, RunDrillDownAndDelete)
{
    ScriptedPrompt prompt;
    auto* list = new payables::TfrmAPCheques;
    list->show();
    whenModal([](QWidget* d) {
        d->findChild<QRadioButton*>("optAutoCreate")->setChecked(true);
        d->findChild<ui::DateEdit*>("editDueDate")->setDate(QDate(2008, 3, 31));
        clickOK(d);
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

TEST_P(APChequeWindowTest, OutstandingFilterAndFind)
{
    ScriptedPrompt prompt;
    const int euro = addCurrency(db(), "Euro");
    addVendor(db(), 10007, "EURO", "Euro Parts", euro);
    auto cheque = [&](int id, int vendor, std::optional<int> no, bool posted, bool reconciled) {
        QVariantMap v{{"ChequeID", id},
                      {"VendorID", vendor},
                      {"BankID", 1},
                      {"ChequeAmount", QVariant::fromValue(cents(1000 + id))},
                      {"ChequeDate", QDate(2008, 3, id)},
                      {"GLYear", 2008},
                      {"GLPeriod", 3},
                      {"Posted", posted},
                      {"Reconciled", reconciled}};
        if (no) v["ChequeNo"] = *no;
        insertRow(db(), "APCheq", v);
    };
    cheque(1, 10005, 101, true, true);
    cheque(2, 10005, 102, true, false);
    cheque(3, 10006, std::nullopt, false, false);
    cheque(4, 10007, 105, false, false);
    cheque(5, 10006, 105, true, false);
    auto* list = new payables::TfrmAPCheques;
    list->show();
    auto count = [&] { return list->tblAPCheq().recordCount(); };
    EXPECT_EQ(count(), 5);
    list->mnuOutstandingClick();
    EXPECT_EQ(list->windowTitle(), "AP Cheques (Outstanding)");
    EXPECT_EQ(count(), 4);
    payables::ChequesFilter f;
    f.printed = payables::ChequesFilter::Choice::Yes;
    f.posted = payables::ChequesFilter::Choice::Yes;
    list->setChequesFilter(f);
    EXPECT_EQ(list->windowTitle(), "AP Cheques (Outstanding, Filtered)");
    EXPECT_EQ(count(), 2); // 102 and 105 of Beta
    list->mnuOutstandingClick();
    EXPECT_EQ(count(), 3);
    f = {};
    f.currencyId = euro;
    list->setChequesFilter(f);
    EXPECT_EQ(list->windowTitle(), "AP Cheques (Filtered)");
    EXPECT_EQ(count(), 1);
    f = {};
    f.printed = payables::ChequesFilter::Choice::No;
    list->setChequesFilter(f);
    EXPECT_EQ(count(), 1);
    list->tblAPCheq().first();
    EXPECT_EQ(list->tblAPCheq().asInteger("ChequeID"), 3);
    // The vendors list's Cheques command narrows the list to the vendor.
    list->showVendorCheques(10005);
    EXPECT_EQ(count(), 2);
    list->resetView();
    EXPECT_EQ(list->windowTitle(), "AP Cheques");
    EXPECT_EQ(count(), 5);

    // Find: the number is checked as an integer first; number 105 goes to the
    // first 105 in the list's order, with a vendor to that vendor's.
    whenModal([&](QWidget* d) {
        d->findChild<QLineEdit*>("editCheque")->setText("1O5");
        prompt.expect("'1O5' is not a valid cheque no");
        d->findChildren<QPushButton*>().first()->click();
        EXPECT_TRUE(d->isVisible());
        d->findChild<QLineEdit*>("editCheque")->setText("105");
        auto* vendor = d->findChild<ui::LookupCombo*>("cboVendor");
        test::chooseText(vendor, "Euro Parts");
        d->findChildren<QPushButton*>().first()->click();
    });
    list->mnuFindClick();
    EXPECT_EQ(list->tblAPCheq().asInteger("ChequeID"), 4);
    whenModal([&](QWidget* d) {
        d->findChild<QLineEdit*>("editCheque")->setText("999");
        prompt.expect("Cheque '999' not found");
        d->findChildren<QPushButton*>().first()->click();
        d->findChildren<QPushButton*>().last()->click();
    });
    list->mnuFindClick();
    // Reconciled toggles the flag.
    list->mnuReconciledClick();
    db::Query q(db());
    q.lines() << R"(SELECT "Reconciled" FROM "APCheq" WHERE "ChequeID" = 4)";
    q.open();
    ASSERT_TRUE(q.next());
    EXPECT_TRUE(q.asBoolean("Reconciled"));
}

TEST_P(APChequeWindowTest, PhoneAndMailOfTheChequesVendor)
{
    ScriptedPrompt prompt;
    {
        db::Query q(db());
        q.lines() << R"(UPDATE "Vendor" SET "Phone" = :p, "EMail" = :m WHERE "VendorID" = 10005)";
        q.bind("p", "416-555-0100");
        q.bind("m", "ap@acme.example");
        q.exec();
    }
    insertRow(db(), "APCheq",
              {{"ChequeID", 1},
               {"ChequeNo", 101},
               {"VendorID", 10005},
               {"BankID", 1},
               {"ChequeDate", QDate(2008, 3, 3)},
               {"ChequeAmount", QVariant::fromValue(cents(100))},
               {"Reconciled", true}});
    insertRow(db(), "APCheq",
              {{"ChequeID", 2},
               {"ChequeNo", 102},
               {"VendorID", 10006},
               {"BankID", 1},
               {"ChequeDate", QDate(2008, 3, 2)},
               {"ChequeAmount", QVariant::fromValue(cents(100))}});
    insertRow(db(), "APCheq", {{"ChequeID", 3}, {"ChequeNo", 103}, {"BankID", 1}, {"Void", true}});
    auto* list = new payables::TfrmAPCheques;
    list->show();

    // The pop-up holds the list's row commands, in their order.
    QStringList names;
    for (QAction* a : list->findChild<QMenu*>("PopupMenu1")->actions()) names << a->objectName();
    EXPECT_EQ(names, QStringList({"popNew", "popEdit", "popDelete", "popReconciled", "popPhone", "popEMail", "popVendor"}));
    auto* popReconciled = list->findChild<QAction*>("popReconciled");
    auto* mnuReconciled = list->findChild<QAction*>("mnuReconciled");

    // Phone and E-Mail follow the current cheque's vendor; Reconciled is ticked as the cheque is.
    struct Case {
        int chequeId;
        bool phone, mail, reconciled;
    };
    for (const Case& c : {Case{1, true, true, true}, Case{2, false, false, false}, Case{3, false, false, false}}) {
        SCOPED_TRACE(c.chequeId);
        ASSERT_TRUE(list->locateCheque(c.chequeId));
        EXPECT_EQ(list->popPhone->isEnabled(), c.phone);
        EXPECT_EQ(list->popEMail->isEnabled(), c.mail);
        EXPECT_EQ(popReconciled->isChecked(), c.reconciled);
        EXPECT_EQ(mnuReconciled->isChecked(), c.reconciled);
    }
    // Moving in the grid updates them too.
    list->grid->setFocus();
    list->locateCheque(2);
    QTest::keyClick(list->grid, Qt::Key_Up);
    EXPECT_EQ(list->tblAPCheq().asInteger("ChequeID"), 1);
    EXPECT_TRUE(list->popPhone->isEnabled());
    EXPECT_TRUE(popReconciled->isChecked());

    // Phone: the dialer on the vendor's name and number.
    shell::TfrmDialer dialer(shell::DialerSettings{});
    ui::registerWindow(&dialer, "frmDialer");
    QString contact, number;
    whenModal([&](QWidget* d) {
        auto* shown = qobject_cast<shell::TfrmDialer*>(d);
        ASSERT_NE(shown, nullptr);
        contact = shown->ContactName();
        number = shown->PhoneNumber();
        shown->reject();
    });
    list->popPhone->trigger();
    EXPECT_EQ(contact, "Acme Supplies");
    EXPECT_EQ(number, "416-555-0100");

    // E-Mail: a mail link to the vendor's address.
    struct RecordingOpener : ShellOpener {
        bool open(const QUrl& url) override
        {
            opened << url.toString(QUrl::FullyEncoded);
            return true;
        }
        QStringList opened;
    } opener;
    setShellOpener(&opener);
    list->popEMail->trigger();
    setShellOpener(nullptr);
    EXPECT_EQ(opener.opened, QStringList{"mailto:ap@acme.example"});
}

TEST_P(APChequeWindowTest, NewChequeDialogDatesAndPeriod)
{
    ScriptedPrompt prompt;
    // The program's own date entry, in a month-first locale.
    FixedLocale monthFirst("US", "M/d/yyyy", QLatin1Char('/'));
    setLocaleInfo(&monthFirst);
    ui::setDefaultDateParser([](const QString& text) { return shell::strToDateWindowed(text); });
    struct Restore {
        ~Restore()
        {
            ui::setDefaultDateParser({});
            setLocaleInfo(nullptr);
        }
    } restore;

    auto* d = payables::TfrmAPChequeNew::instance();
    d->show();
    d->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(d));
    auto* due = d->findChild<ui::DateEdit*>("editDueDate");
    auto* chequeDate = d->findChild<ui::DateEdit*>("editChequeDate");
    auto* period = d->findChild<QLineEdit*>("editPeriod");
    auto* year = d->findChild<QLineEdit*>("editYear");
    // Shown: the dates with a two-digit year, the year with four.
    EXPECT_EQ(due->text(), "15 Mar 08");
    EXPECT_EQ(chequeDate->text(), "15 Mar 08");
    EXPECT_EQ(period->text(), "3");
    EXPECT_EQ(year->text(), "2008");
    // Esc puts back what the dialog showed with.
    period->setFocus();
    period->setText("5");
    due->setFocus();
    QTest::keyClick(due, Qt::Key_Escape);
    EXPECT_FALSE(d->isVisible());
    d->show();
    d->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(d));
    EXPECT_EQ(period->text(), "3");
    EXPECT_EQ(due->text(), "15 Mar 08");
    // Entering a date shows it as typed, in the locale's order.
    due->setFocus();
    EXPECT_EQ(due->text(), "03/15/08");

    // Leaving reads what was typed by the program's date rule; the leap day
    // of 2000 is read as such, with or without a leading zero.
    struct Case {
        const char* format;
        QChar separator;
        const char* typed;
        QDate date;
        const char* shown;
    };
    const Case cases[] = {
        {"M/d/yyyy", '/', "02/29/00", QDate(2000, 2, 29), "29 Feb 00"},   {"M/d/yyyy", '/', " 2/29/00", QDate(2000, 2, 29), "29 Feb 00"},
        {"dd/MM/yyyy", '/', "29/02/00", QDate(2000, 2, 29), "29 Feb 00"}, {"dd.MM.yyyy", '.', "29.02.00", QDate(2000, 2, 29), "29 Feb 00"},
        {"M/d/yyyy", '/', "12/31/49", QDate(2049, 12, 31), "31 Dec 49"},  {"M/d/yyyy", '/', "1/1/50", QDate(1950, 1, 1), "01 Jan 50"},
        {"M/d/yyyy", '/', "1/1/2050", QDate(2050, 1, 1), "01 Jan 50"},    {"M/d/yyyy", '/', "12/31/1899", QDate(1899, 12, 31), "31 Dec 99"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        period->setFocus();
        FixedLocale locale("CA", c.format, c.separator);
        setLocaleInfo(&locale);
        due->setFocus();
        due->setText(QString::fromLatin1(c.typed));
        period->setFocus();
        EXPECT_EQ(due->text(), c.shown);
        EXPECT_EQ(due->date(), c.date);
        setLocaleInfo(&monthFirst);
    }
    // Entered and left untouched, a date keeps its century though its typed
    // form shows two digits of the year.
    due->setFocus();
    EXPECT_EQ(due->text(), "12/31/99");
    period->setFocus();
    EXPECT_EQ(due->text(), "31 Dec 99");
    EXPECT_EQ(due->date(), QDate(1899, 12, 31));
    // Shown again, whatever is typed over that date and given up with
    // Cancel, the dialog puts back the date it held, never its shown text
    // read again (which would be 1999). Shown again, the dialog is made the
    // active window of the program's windows too: hidden and shown, it stays
    // the platform's focus window, which the windows never hear of, so that
    // moving the focus alone would send no focus events and take nothing typed.
    auto showAgain = [d] {
        d->show();
        QApplication::setActiveWindow(d);
        return QTest::qWaitForWindowActive(d) && d->isActiveWindow();
    };
    for (const char* typed : {"01/02/08", "02/30/00", ""}) {
        SCOPED_TRACE(typed);
        d->hide();
        ASSERT_TRUE(showAgain());
        due->setFocus();
        ASSERT_TRUE(due->hasFocus());
        due->selectAll();
        QTest::keyClick(due, Qt::Key_Backspace);
        QTest::keyClicks(due, QString::fromLatin1(typed));
        QTest::mouseClick(d->findChild<QPushButton*>("btnCancel"), Qt::LeftButton);
        EXPECT_FALSE(d->isVisible());
        EXPECT_EQ(due->text(), "31 Dec 99");
        EXPECT_EQ(due->date(), QDate(1899, 12, 31));
    }
    ASSERT_TRUE(showAgain());
    // A day that does not exist keeps the focus on the date.
    due->setFocus();
    due->setText("02/30/00");
    prompt.expect("'02/30/00' is not a valid date");
    chequeDate->setFocus();
    EXPECT_TRUE(due->hasFocus());

    // The year: two digits while edited, four once read; anything else is refused.
    due->setText("03/31/08");
    year->setFocus();
    EXPECT_EQ(due->text(), "31 Mar 08");
    EXPECT_EQ(year->text(), "08");
    year->selectAll();
    QTest::keyClicks(year, "123");
    prompt.expect("Period invalid...\nEnter year as 2 digits");
    period->setFocus();
    EXPECT_TRUE(year->hasFocus());
    EXPECT_EQ(year->text(), "123") << "kept as typed";
    year->selectAll();
    QTest::keyClicks(year, "08");
    period->setFocus();
    EXPECT_EQ(year->text(), "2008");
    period->selectAll();
    QTest::keyClicks(period, "13");
    prompt.expect("Period must be between 1 and 12");
    year->setFocus();
    EXPECT_TRUE(period->hasFocus());
    period->selectAll();
    QTest::keyClicks(period, "3");

    // The run takes the dates as read: the discount of A-1 is open on the cheque date.
    chequeDate->setFocus();
    chequeDate->setText("03/20/08");
    prompt.expect("2 cheque(s) were created.");
    d->btnOKClick();
    db::Query q(db());
    q.lines() << R"(SELECT "ChequeDate", "GLYear", "GLPeriod", "ChequeAmount" FROM "APCheq" WHERE "VendorID" = 10005)";
    q.open();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.asDate("ChequeDate"), QDate(2008, 3, 20));
    EXPECT_EQ(q.asInteger("GLYear"), 2008);
    EXPECT_EQ(q.asInteger("GLPeriod"), 3);
    EXPECT_EQ(q.asMoney("ChequeAmount"), cents(14800));
}

// The cheque run's year: the four digits the box shows, untouched (entered
// or not), are the run's year; a year the user types is two digits, and four
// typed (the year shown among them), a box emptied and text that is no number
// are refused, by OK once and nothing written. An emptied box read as 0 would
// be the year 2000, which the run would refuse with another message (a
// period before the fiscal year).
TEST_P(APChequeWindowTest, ChequeRunTakesTheShownYearAsItIsAndATypedYearAsTwoDigits)
{
    struct Case {
        const char* name;
        bool enter;        // the year box entered before OK
        const char* typed; // typed over it; nullptr: left as shown; "": erased with Backspace
        int year;          // the cheques' year; 0: refused
        const char* refusal = "Period invalid...\nEnter year as 2 digits";
    };
    const Case cases[] = {
        {"shown, not entered", false, nullptr, 2008},
        {"shown, entered untouched", true, nullptr, 2008},
        {"two digits", true, "09", 2009},
        {"the year shown typed in full", true, "2008", 0},
        {"2060", true, "2060", 0},
        {"9999", true, "9999", 0},
        {"the year shown erased", true, "", 0},
        {"no number", true, "ab", 0, "Year must be a whole number"},
    };
    auto* d = payables::TfrmAPChequeNew::instance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* table : {"APInvChq", "APCheq"}) {
            db::Query del(db());
            del.lines() << QStringLiteral(R"(DELETE FROM "%1")").arg(QLatin1String(table));
            del.exec();
        }
        auto* year = d->findChild<QLineEdit*>("editYear");
        year->setText("2008"); // as a run before may have left it
        d->show();
        d->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(d));
        if (c.enter) {
            year->setFocus();
            ASSERT_TRUE(QTest::qWaitFor([&] { return year->hasFocus(); }));
            if (c.typed) {
                year->selectAll();
                if (*c.typed) QTest::keyClicks(year, QString::fromLatin1(c.typed));
                else QTest::keyClick(year, Qt::Key_Backspace);
                ASSERT_EQ(year->text(), QString::fromLatin1(c.typed));
            }
        }
        {
            ScriptedPrompt prompt;
            prompt.expect(c.year ? QStringLiteral("2 cheque(s) were created.") : QString::fromUtf8(c.refusal));
            QTest::mouseClick(d->findChild<QPushButton*>("btnOK"), Qt::LeftButton);
            ASSERT_TRUE(deferredStepsRun());
            EXPECT_EQ(prompt.seenTexts().size(), 1) << prompt.seenTexts().join(" / ").toStdString();
        }
        db::Query q(db());
        q.lines() << R"(SELECT DISTINCT "GLYear" FROM "APCheq")";
        q.open();
        if (c.year) {
            ASSERT_TRUE(q.next());
            EXPECT_EQ(q.asInteger("GLYear"), c.year);
            EXPECT_FALSE(q.next());
            EXPECT_FALSE(d->isVisible());
        } else {
            EXPECT_FALSE(q.next()) << "a cheque written after the refusal";
            EXPECT_TRUE(d->isVisible());
            EXPECT_TRUE(year->hasFocus());
            EXPECT_EQ(year->text(), QString::fromLatin1(c.typed)) << "kept as typed";
            d->reject();
        }
    }
}

// A year typed and run by Enter, the box never left: the dialog, opened
// again by New, shows the year the run took in four digits, as it does after
// the box was left by Tab.
TEST_P(APChequeWindowTest, ChequeRunShowsItsYearInFourDigitsEachTimeItOpens)
{
    ScriptedPrompt prompt;
    auto* list = new payables::TfrmAPCheques;
    list->show();
    whenModal([&prompt](QWidget* d) {
        auto* year = d->findChild<QLineEdit*>("editYear");
        EXPECT_EQ(year->text(), "2008");
        year->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return year->hasFocus(); }));
        year->selectAll();
        QTest::keyClicks(year, "26");
        prompt.expect("2 cheque(s) were created.");
        QTest::keyClick(year, Qt::Key_Return); // runs: a dialog left open fails the test
    });
    list->btnNewClick();
    EXPECT_TRUE(prompt.allUsed());
    db::Query q(db());
    q.lines() << R"(SELECT DISTINCT "GLYear" FROM "APCheq")";
    q.open();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.asInteger("GLYear"), 2026);
    EXPECT_FALSE(q.next());

    QString shown;
    whenModal([&shown](QWidget* d) {
        shown = d->findChild<QLineEdit*>("editYear")->text();
        static_cast<QDialog*>(d)->reject();
    });
    list->btnNewClick();
    EXPECT_EQ(shown.toStdString(), "2026");
}

// Opened again, the cheque run starts on the mode the user chose last, the
// focus on that mode and not on the other (nor where the focus was left):
// Single Cheque after a single cheque, AutoCreate Batch after a run.
TEST_P(APChequeWindowTest, ChequeRunOpensAgainWithTheFocusOnTheModeChosen)
{
    ScriptedPrompt prompt;
    auto* list = new payables::TfrmAPCheques;
    list->show();
    const auto focusName = [] { return QApplication::focusWidget() ? test::focusedName().toStdString() : "nothing"; };
    QString shownOn = QStringLiteral("optAutoCreate"); // a first opening's mode
    for (const char* chosen : std::initializer_list<const char*>{"optSingleCheque", "optAutoCreate", "optSingleCheque", nullptr}) {
        SCOPED_TRACE(chosen ? chosen : "the last opening");
        bool ran = false;
        whenModal([&](QWidget* d) {
            ran = true;
            auto* mode = d->findChild<QRadioButton*>(shownOn);
            ASSERT_NE(mode, nullptr);
            EXPECT_TRUE(mode->isChecked());
            EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == mode; })) << "the focus on " << focusName();
            if (!chosen) {
                static_cast<QDialog*>(d)->reject();
                return;
            }
            auto* choice = d->findChild<QRadioButton*>(chosen);
            QTest::mouseClick(choice, Qt::LeftButton);
            ASSERT_TRUE(choice->isChecked());
            // The focus moved on from the mode before OK.
            QTest::keyClick(choice, Qt::Key_Tab);
            EXPECT_NE(QApplication::focusWidget(), choice);
            if (QByteArray(chosen) == "optAutoCreate") prompt.expect("2 cheque(s) were created.");
            clickOK(d);
        });
        list->btnNewClick();
        EXPECT_TRUE(ran);
        EXPECT_TRUE(prompt.allUsed());
        // The single cheque the list opened, given up.
        delete ui::findWindow<payables::TfrmAPCheque>("frmAPCheque");
        if (chosen) shownOn = QString::fromLatin1(chosen);
    }
    EXPECT_EQ(rows("APCheq"), 2);
}

// Alt+O and Alt+C in the cheque run are its OK and Cancel, the focus in a
// box: the year typed is refused by OK as typed, no letter added to it, and
// Cancel puts back the year the dialog showed.
TEST_P(APChequeWindowTest, ChequeRunAltOAndAltCAreOKAndCancel)
{
    ScriptedPrompt prompt;
    auto* list = new payables::TfrmAPCheques;
    list->show();
    bool ran = false;
    whenModal([&](QWidget* d) {
        ran = true;
        auto* year = d->findChild<QLineEdit*>("editYear");
        year->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return year->hasFocus(); }));
        year->selectAll();
        QTest::keyClicks(year, "abc");
        prompt.expect("Year must be a whole number");
        // Through the shortcut map, as typed; the button's press shows before it clicks.
        QTest::keyClick(d->windowHandle(), Qt::Key_O, Qt::AltModifier);
        EXPECT_TRUE(QTest::qWaitFor([&] { return prompt.allUsed(); })) << "OK refuses the year";
        ASSERT_TRUE(deferredStepsRun());
        EXPECT_EQ(prompt.seenTexts().size(), 1) << prompt.seenTexts().join(" / ").toStdString();
        EXPECT_TRUE(d->isVisible());
        EXPECT_TRUE(year->hasFocus());
        EXPECT_EQ(year->text().toStdString(), "abc");
        QTest::keyClick(d->windowHandle(), Qt::Key_C, Qt::AltModifier);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !d->isVisible(); })) << "Cancel closes the dialog";
        EXPECT_EQ(year->text().toStdString(), "2008") << "the year the dialog showed";
        if (d->isVisible()) static_cast<QDialog*>(d)->reject();
    });
    list->btnNewClick();
    EXPECT_TRUE(ran);
    EXPECT_EQ(prompt.seenTexts().size(), 1);
    EXPECT_EQ(rows("APCheq"), 0);
}

// The vendor deleted at another workstation while the cheque is open: OK
// says the vendor no longer exists, once, as the AP invoice says it, puts
// the user on the vendor and writes nothing.
TEST_P(APChequeWindowTest, OKAfterTheVendorWasDeletedElsewhereSaysItNoLongerExists)
{
    ScriptedPrompt prompt;
    payables::TfrmAPCheque* form = nullptr;
    openNewCheque(form);
    pickAcme(form);
    {
        auto other = database::openCompanyDatabase(company().location());
        db::Query q(*other);
        q.lines() << R"(DELETE FROM "Vendor" WHERE "VendorID" = 10005)";
        ASSERT_EQ(q.exec(), 1);
    }
    prompt.expect("Vendor no longer exists");
    form->btnOKClick();
    EXPECT_EQ(prompt.seen().size(), 1);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->focusWidget(), form->findChild<QLineEdit*>("editVendorNo"));
    EXPECT_EQ(rows("APCheq"), 0);
}

// The cheque run's vendor deleted at another workstation after it was
// chosen: OK says the vendor no longer exists as the cheque window says it,
// once, with the focus on the vendor and the dialog open, and writes nothing
// (never "0 cheque(s) were created."). The vendor given up, the run pays
// the vendors that are left.
TEST_P(APChequeWindowTest, ChequeRunForAVendorDeletedElsewhereSaysItNoLongerExists)
{
    ScriptedPrompt prompt;
    auto* d = payables::TfrmAPChequeNew::instance();
    d->show();
    d->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(d));
    auto* vendor = d->findChild<ui::LookupCombo*>("cboVendor");
    ASSERT_TRUE(test::takeKey(vendor, 10005));
    {
        auto other = database::openCompanyDatabase(company().location());
        db::Query q(*other);
        q.lines() << R"(DELETE FROM "Vendor" WHERE "VendorID" = 10005)";
        ASSERT_EQ(q.exec(), 1);
    }
    d->findChild<QLineEdit*>("editPeriod")->setFocus();
    prompt.expect("Vendor no longer exists");
    QTest::mouseClick(d->findChild<QPushButton*>("btnOK"), Qt::LeftButton);
    ASSERT_TRUE(deferredStepsRun());
    EXPECT_EQ(prompt.seenTexts().join(" / ").toStdString(), "Vendor no longer exists");
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(test::focusedName(d).toStdString(), "cboVendor");
    EXPECT_EQ(rows("APCheq"), 0);

    QTest::keyClick(vendor, Qt::Key_Delete);
    prompt.expect("1 cheque(s) were created.");
    QTest::mouseClick(d->findChild<QPushButton*>("btnOK"), Qt::LeftButton);
    ASSERT_TRUE(deferredStepsRun());
    EXPECT_TRUE(prompt.allUsed()) << prompt.seenTexts().join(" / ").toStdString();
    EXPECT_FALSE(d->isVisible());
    db::Query q(db());
    q.lines() << R"(SELECT "VendorID" FROM "APCheq")";
    q.open();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.asInteger("VendorID"), 10006);
    EXPECT_FALSE(q.next());
}

// The run must have a currency (its bank is that currency's): Delete in the
// currency keeps it, while Delete in the vendor gives the vendor up (all vendors).
TEST_P(APChequeWindowTest, ChequeRunKeepsItsCurrencyOnDeleteAndGivesTheVendorUp)
{
    ScriptedPrompt prompt;
    delete ui::findWindow<payables::TfrmAPChequeNew>("frmAPChequeNew");
    auto* d = payables::TfrmAPChequeNew::instance();
    ASSERT_NO_FATAL_FAILURE(activate(d));
    auto* currency = d->findChild<ui::LookupCombo*>("cboCurrency");
    auto* vendor = d->findChild<ui::LookupCombo*>("cboVendor");
    ASSERT_EQ(d->GetCurrencyID(), home);
    ASSERT_TRUE(test::takeKey(vendor, 10005));
    currency->setFocus();
    QTest::keyClick(currency, Qt::Key_Delete);
    EXPECT_EQ(d->GetCurrencyID(), home);
    EXPECT_FALSE(currency->noneChosen());
    vendor->setFocus();
    QTest::keyClick(vendor, Qt::Key_Delete);
    EXPECT_EQ(d->GetVendorID(), 0);
    EXPECT_TRUE(vendor->noneChosen());
    prompt.expect("2 cheque(s) were created.");
    d->btnOKClick();
    EXPECT_TRUE(prompt.allUsed()) << prompt.seenTexts().join(" / ").toStdString();
    EXPECT_EQ(rows("APCheq"), 2);
}

// Cancel puts back the vendor the cheque run showed with, by the vendor's
// own key: no vendor stays no vendor, even where a vendor's key is the
// currency's.
TEST_P(APChequeWindowTest, ChequeRunCancelPutsBackTheVendorItShowedWith)
{
    addVendor(db(), home, "HOME", "Homestead Ltd", home);
    const struct {
        const char* what;
        int shownWith; // 0: no vendor
    } cases[] = {{"no vendor", 0}, {"Acme", 10005}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        delete ui::findWindow<payables::TfrmAPChequeNew>("frmAPChequeNew");
        auto* d = payables::TfrmAPChequeNew::instance();
        auto* vendor = d->findChild<ui::LookupCombo*>("cboVendor");
        vendor->chooseKey(c.shownWith);
        d->show();
        d->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(d));
        ASSERT_EQ(d->GetCurrencyID(), home) << "the run shows the home currency";
        test::chooseText(vendor, "Beta Co", true);
        ASSERT_EQ(d->GetVendorID(), 10006);
        QTest::mouseClick(d->findChild<QPushButton*>("btnCancel"), Qt::LeftButton);
        EXPECT_FALSE(d->isVisible());
        EXPECT_EQ(d->GetVendorID(), c.shownWith);
        EXPECT_EQ(vendor->noneChosen(), c.shownWith == 0);
        EXPECT_EQ(d->GetCurrencyID(), home);
    }
}

TEST_P(APChequeWindowTest, ClosingAsksToSaveWhatWasTyped)
{
    ScriptedPrompt prompt;
    // A new cheque left untouched closes without a question and leaves nothing.
    auto* untouched = new payables::TfrmAPCheque;
    untouched->startNew();
    untouched->show();
    untouched->close();
    EXPECT_EQ(rows("APCheq"), 0);

    // A number typed into a stored cheque, the field not yet left: closing asks, Yes saves it.
    insertRow(db(), "APCheq",
              {{"ChequeID", 5},
               {"VendorID", 10006},
               {"BankID", 1},
               {"ChequeAmount", QVariant::fromValue(cents(3000))},
               {"ChequeDate", QDate(2008, 3, 15)},
               {"GLYear", 2008},
               {"GLPeriod", 3},
               {"Posted", false}});
    insertRow(db(), "APInvChq", {{"ChequeID", 5}, {"APInvoiceID", 203}, {"Seq", 1}, {"PaymentAmount", QVariant::fromValue(cents(3000))}});
    auto* form = new payables::TfrmAPCheque;
    ASSERT_TRUE(form->locateCheque(5));
    form->show();
    form->findChild<QLineEdit*>("editChequeNo")->setText("777");
    prompt.expect("Do you want to save changes?", ui::Yes);
    form->close();
    db::Query q(db());
    q.lines() << R"(SELECT "ChequeNo" FROM "APCheq" WHERE "ChequeID" = 5)";
    q.open();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.asInteger("ChequeNo"), 777);
}

TEST_P(APChequeWindowTest, PrintingGivenUpOnALockedTableClosesTheDialog)
{
    ScriptedPrompt prompt;
    prompt.answerAnyWith(ui::Cancel);
    report::RecordingPrinter printer;
    insertRow(db(), "APCheq",
              {{"ChequeID", 1},
               {"VendorID", 10006},
               {"BankID", 1},
               {"ChequeAmount", QVariant::fromValue(cents(3000))},
               {"ChequeDate", QDate(2008, 3, 15)},
               {"GLYear", 2008},
               {"GLPeriod", 3},
               {"Posted", false}});
    // Another workstation holds the cheques table; the user gives up waiting.
    auto other = db::Database::open(company().location(), db().schema());
    ASSERT_TRUE(other->lockTable("APCheq"));
    payables::TfrmAPChequesPrint print(db());
    print.show();
    print.findChild<QLineEdit*>("editFirstNo")->setText("101");
    print.btnOKClick();
    other->unlockTable("APCheq");
    const QStringList asked = prompt.seenTexts();
    ASSERT_EQ(asked.size(), 2) << asked.join(" | ").toStdString();
    EXPECT_EQ(asked[0], "Unable to lock Cheques table... this table is being updated by another job.");
    EXPECT_FALSE(print.isVisible()) << "the run's error ends the dialog";
    EXPECT_EQ(print.result(), QDialog::Rejected);
    EXPECT_TRUE(printer.jobs.isEmpty());
}

TEST_P(APChequeWindowTest, PrintThenPostFromTheDialogs)
{
    ScriptedPrompt prompt;
    report::RecordingPrinter printer;
    insertRow(db(), "APCheq",
              {{"ChequeID", 1},
               {"VendorID", 10006},
               {"BankID", 1},
               {"ChequeAmount", QVariant::fromValue(cents(3000))},
               {"ChequeDate", QDate(2008, 3, 15)},
               {"GLYear", 2008},
               {"GLPeriod", 3},
               {"Posted", false}});
    insertRow(db(), "APInvChq", {{"ChequeID", 1}, {"APInvoiceID", 203}, {"Seq", 1}, {"PaymentAmount", QVariant::fromValue(cents(3000))}});
    payables::TfrmAPChequesPrint print(db());
    EXPECT_EQ(print.findChild<QLabel*>("lblRecordCount")->text(), "1 cheque(s) to be printed");
    print.findChild<QLineEdit*>("editFirstNo")->setText("0");
    prompt.expect("'0' is not a valid cheque no");
    print.btnOKClick();
    EXPECT_TRUE(printer.jobs.isEmpty());
    print.findChild<QLineEdit*>("editFirstNo")->setText("101");
    prompt.expect("Did cheque(s) print OK?", ui::Yes);
    print.btnOKClick();
    ASSERT_EQ(printer.jobs.size(), 1);
    EXPECT_TRUE(printer.jobs[0].texts[0].contains("***Thirty***00/100 Home dollars"));
    EXPECT_EQ(print.result(), QDialog::Accepted);
    db::Query q(db());
    q.lines() << R"(SELECT "ChequeNo" FROM "APCheq" WHERE "ChequeID" = 1)";
    q.open();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.asInteger("ChequeNo"), 101);

    // Posting; the ledger's posting dialog follows (security off: the user holds
    // the vouchers right) and is closed unposted here.
    shell::TfrmKT7 main; // the rights check asks the main window
    auto* list = new payables::TfrmAPCheques;
    list->show();
    bool jvOffered = false;
    whenModal([&jvOffered](QWidget* d) {
        EXPECT_EQ(d->findChild<QLabel*>("lblRecordCount")->text(), "1 printed cheque(s) to be posted");
        QTimer::singleShot(0, [&jvOffered] {
            QWidget* jv = QApplication::activeModalWidget();
            ASSERT_NE(jv, nullptr) << "Post Journal Vouchers was not offered";
            EXPECT_EQ(jv->windowTitle(), "Post Journal Vouchers");
            jvOffered = true;
            jv->findChild<QPushButton*>("btnCancel")->click();
        });
        clickOK(d);
    });
    list->mnuPostClick();
    EXPECT_TRUE(jvOffered);
    db::Query p(db());
    p.lines() << R"(SELECT COUNT(*) FROM "JV" WHERE "ChequeID" = 1 AND "Source" = 'AP')";
    p.open();
    ASSERT_TRUE(p.next());
    EXPECT_EQ(p.value(0).toInt(), 1);
}

TEST_P(APChequeWindowTest, ListCommandsFindDialogAndPrintFollowTheList)
{
    ScriptedPrompt prompt;
    auto cheque = [&](int id, int vendor, std::optional<int> no, int day, bool posted) {
        QVariantMap v{{"ChequeID", id},
                      {"VendorID", vendor},
                      {"BankID", 1},
                      {"ChequeAmount", QVariant::fromValue(cents(100 * id))},
                      {"ChequeDate", QDate(2008, 3, day)},
                      {"GLYear", 2008},
                      {"GLPeriod", 3},
                      {"Posted", posted}};
        if (no) v["ChequeNo"] = *no;
        insertRow(db(), "APCheq", v);
    };
    cheque(1, 10005, 103, 1, true);
    cheque(2, 10006, 101, 2, false);
    cheque(3, 10005, 102, 3, false);
    cheque(4, 10006, std::nullopt, 4, false);
    auto* list = new payables::TfrmAPCheques;
    list->show();

    // The toolbar: New, Edit, Delete, Filter, Find.
    QStringList buttons;
    for (QPushButton* b : list->panelButtons->findChildren<QPushButton*>()) buttons << b->objectName();
    EXPECT_EQ(buttons, QStringList({"btnNew", "btnEdit", "btnDelete", "btnFilter", "btnFind"}));
    // View: Outstanding, Filter, Sort by (Date ticked, Cheque no.), Vendor, Refresh.
    QMenu* view = nullptr;
    for (QAction* a : list->menuBar()->actions())
        if (a->text() == "&View") view = a->menu();
    ASSERT_NE(view, nullptr);
    QStringList items;
    for (QAction* a : view->actions()) items << a->text();
    EXPECT_EQ(items, QStringList({"&Outstanding", "&Filter...", "&Sort by", "&Vendor", "&Refresh"}));
    auto* byDate = list->findChild<QAction*>("mnuSortDate");
    auto* byNumber = list->findChild<QAction*>("mnuSortChequeNo");
    ASSERT_TRUE(byDate && byNumber);
    EXPECT_EQ(byDate->text(), "&Date");
    EXPECT_EQ(byNumber->text(), "&Cheque no.");
    EXPECT_TRUE(byDate->isChecked());
    auto order = [&] {
        QList<int> ids;
        for (list->tblAPCheq().first(); !list->tblAPCheq().eof(); list->tblAPCheq().next()) ids << list->tblAPCheq().asInteger("ChequeID");
        list->tblAPCheq().first();
        return ids;
    };
    EXPECT_EQ(order(), QList<int>({4, 3, 2, 1}));
    byNumber->trigger();
    EXPECT_TRUE(byNumber->isChecked());
    EXPECT_FALSE(byDate->isChecked());
    EXPECT_EQ(order(), QList<int>({4, 2, 3, 1})); // the unprinted one first

    // Filter is ticked while the list is filtered.
    auto* filterItem = list->findChild<QAction*>("mnuFilter");
    EXPECT_FALSE(filterItem->isChecked());
    payables::ChequesFilter f;
    f.vendorId = 10005;
    list->setChequesFilter(f);
    EXPECT_TRUE(filterItem->isChecked());
    // The list print takes the list's filter and order: Acme's cheques by number.
    {
        payables::TrptAPCheques r(db(), payables::chequesFilter(f, false), true, false);
        const report::PageModel pages = r.layout();
        ASSERT_EQ(pages.pageCount(), 1);
        QStringList numbers;
        for (const report::PageText* t : pages.pages[0].allByName("ChequeNo")) numbers << t->text;
        EXPECT_EQ(numbers, QStringList({"102", "103"}));
        EXPECT_EQ(pages.pages[0].byName("sumChequeAmount")->text, "4.00");
        ASSERT_FALSE(pages.pages[0].allByName("Periodppyyyy").isEmpty());
        EXPECT_TRUE(pages.pages[0].allByName("Periodppyyyy").first()->text.contains(QRegularExpression("^[1-9]\\d?/\\d{4}$")))
            << "the period printed as the list shows it, without a leading zero";
    }
    list->resetView();
    EXPECT_FALSE(filterItem->isChecked());
    {
        payables::TrptAPCheques r(db(), payables::chequesFilter({}, true), false, true);
        const report::PageModel pages = r.layout();
        ASSERT_EQ(pages.pageCount(), 1);
        EXPECT_EQ(pages.pages[0].allByName("ChequeAmount").size(), 4);
        EXPECT_EQ(pages.pages[0].byName("sumChequeAmount")->text, "10.00");
    }

    // The filter dialog: Delete in a combo clears it.
    {
        payables::TfrmAPChequesFilter* filter = payables::TfrmAPChequesFilter::instance();
        filter->SetVendorID(10006);
        auto* vendorCombo = filter->findChild<ui::LookupCombo*>("cboVendor");
        ASSERT_EQ(filter->GetVendorID(), 10006);
        QTest::keyClick(vendorCombo, Qt::Key_Delete);
        EXPECT_EQ(filter->GetVendorID(), 0);
    }
    // Esc puts back the choices the dialog showed, as Cancel does, and the list keeps its filter.
    for (const bool byEscape : {true, false}) {
        whenModal([&](QWidget* d) {
            auto* filter = qobject_cast<payables::TfrmAPChequesFilter*>(d);
            ASSERT_NE(filter, nullptr);
            filter->btnResetClick();
            filter->SetVendorID(10005);
            filter->btnOKClick();
        });
        list->mnuFilterClick();
        whenModal([&](QWidget* d) {
            auto* filter = qobject_cast<payables::TfrmAPChequesFilter*>(d);
            ASSERT_NE(filter, nullptr);
            filter->SetVendorID(10006);
            filter->findChild<QRadioButton*>("grpPrintedNo")->setChecked(true);
            if (byEscape) QTest::keyClick(filter, Qt::Key_Escape);
            else filter->findChild<QPushButton*>("btnCancel")->click();
        });
        list->mnuFilterClick();
        const payables::ChequesFilter kept = payables::TfrmAPChequesFilter::instance()->filter();
        EXPECT_EQ(kept.vendorId, std::optional<int>(10005)) << byEscape;
        EXPECT_EQ(kept.printed, payables::ChequesFilter::Choice::All) << byEscape;
        EXPECT_EQ(list->chequesFilter().vendorId, std::optional<int>(10005)) << byEscape;
    }

    // Find: the vendor given by its number.
    list->tblAPCheq().first();
    whenModal([&](QWidget* d) {
        auto* find = qobject_cast<payables::TfrmAPChequesFind*>(d);
        ASSERT_NE(find, nullptr);
        EXPECT_EQ(find->windowTitle(), "Find Cheque");
        // Typing the number picks the vendor; choosing a vendor writes its number.
        QTest::keyClicks(find->editVendor, "BETA");
        EXPECT_EQ(find->cboVendor->currentText(), "Beta Co");
        test::chooseText(find->cboVendor, "Acme Supplies", true);
        EXPECT_EQ(find->editVendor->text(), "ACME");
        // Delete in the combo clears both.
        find->cboVendor->setFocus();
        QTest::keyClick(find->cboVendor, Qt::Key_Delete);
        EXPECT_TRUE(find->cboVendor->noneChosen());
        EXPECT_EQ(find->editVendor->text(), "");
        // A number that is no vendor's stops OK on the number.
        find->editVendor->setText(QString());
        QTest::keyClicks(find->editVendor, "NOBODY");
        prompt.expect("Vendor no. 'NOBODY' not found");
        EXPECT_FALSE(find->btnOKClick());
        EXPECT_TRUE(find->isVisible());
        // Acme and 101: not Acme's.
        find->editVendor->setText(QString());
        QTest::keyClicks(find->editVendor, "ACME");
        find->editCheque->setText("101");
        prompt.expect("Cheque '101' not found for 'Acme Supplies'");
        EXPECT_FALSE(find->btnOKClick());
        find->editCheque->setText("102");
        EXPECT_TRUE(find->btnOKClick());
    });
    list->mnuFindClick();
    EXPECT_EQ(list->tblAPCheq().asInteger("ChequeID"), 3);
    // Closing emptied it; a vendor without cheques is named.
    addVendor(db(), 10009, "GAMMA", "Gamma Ltd", home);
    whenModal([&](QWidget* d) {
        auto* find = qobject_cast<payables::TfrmAPChequesFind*>(d);
        ASSERT_NE(find, nullptr);
        EXPECT_EQ(find->editVendor->text(), "");
        EXPECT_EQ(find->editCheque->text(), "");
        find->editVendor->setText(QString());
        QTest::keyClicks(find->editVendor, "GAMMA");
        prompt.expect("No cheques found for 'Gamma Ltd'");
        EXPECT_FALSE(find->btnOKClick());
        find->reject();
    });
    list->findChild<QPushButton*>("btnFind")->click();
    EXPECT_EQ(list->tblAPCheq().asInteger("ChequeID"), 3);
}

// Over more vendors than a vendor combo holds at once, a vendor far down the
// names chosen and then given up, each way a payables window offers, leaves
// the combo on its empty row and the window with no vendor: never the first
// row the combo holds, which is a real vendor once its rows have moved to the
// vendor chosen. Given up in the cheque run, the run pays every vendor.
TEST_P(APChequeWindowTest, AFarVendorGivenUpLeavesNoVendorChosen)
{
    ScriptedPrompt prompt;
    // 250 vendors after Acme and Beta by name, in one statement.
    {
        db::Query bulk(db());
        QStringList values;
        for (int i = 1; i <= 250; ++i)
            values << QStringLiteral("(%1, 'T%1', 'Tundra Vendor %2', %3)").arg(20000 + i).arg(i, 3, 10, QLatin1Char('0')).arg(home);
        bulk.lines() << QStringLiteral(R"(INSERT INTO "Vendor" ("VendorID", "VendorNo", "VendorName", "CurrencyID") VALUES %1)")
                            .arg(values.join(", "));
        bulk.exec();
    }
    const int far = 20240; // the 242nd name
    // The far vendor chosen in `combo`, the combo's first row then a vendor.
    const auto chooseFar = [&](ui::LookupCombo* combo, const std::function<int()>& vendorOfWindow) {
        if (!combo->chooseKey(far)) return ::testing::AssertionFailure() << "not chosen";
        if (combo->currentText() != QLatin1String("Tundra Vendor 240"))
            return ::testing::AssertionFailure() << "shows '" << combo->currentText().toStdString() << "'";
        if (vendorOfWindow() != far) return ::testing::AssertionFailure() << "the window holds " << vendorOfWindow();
        if (test::shownRows(combo).value(0).isEmpty()) return ::testing::AssertionFailure() << "the combo's rows did not move past the empty row";
        return ::testing::AssertionSuccess();
    };

    // Each case on its window made afresh, so that it stands on its own.
    auto* invoices = new payables::TfrmAPInvoices;
    invoices->show();
    payables::TfrmAPChequeNew* run = nullptr;
    payables::TfrmAPInvoicesFilter* filter = nullptr;
    payables::TfrmAPInvoicesFind* find = nullptr;
    const auto newRun = [&] {
        delete ui::findWindow<payables::TfrmAPChequeNew>("frmAPChequeNew");
        run = payables::TfrmAPChequeNew::instance();
        return run->findChild<ui::LookupCombo*>("cboVendor");
    };
    const auto newFilter = [&] {
        delete ui::findWindow<payables::TfrmAPInvoicesFilter>("frmAPInvoicesFilter");
        filter = payables::TfrmAPInvoicesFilter::instance();
        return filter->cboVendor;
    };
    const auto newFind = [&] {
        delete ui::findWindow<payables::TfrmAPInvoicesFind>("frmAPInvoicesFind");
        find = payables::TfrmAPInvoicesFind::instance(invoices);
        return find->cboVendor;
    };
    const std::function<int()> runVendor = [&] { return run->GetVendorID(); };
    const std::function<int()> filterVendor = [&] { return filter->GetVendorID(); };
    const std::function<int()> findVendor = [&] { return find->cboVendor->chosenKey().toInt(); };
    const auto showRun = [&] {
        run->show();
        run->activateWindow();
        return QTest::qWaitForWindowActive(run);
    };

    struct Case {
        const char* what;
        std::function<ui::LookupCombo*()> make;      // the window; its vendor combo
        std::function<int()> vendor;                 // the window's vendor (0: none)
        std::function<void(ui::LookupCombo*)> steps; // the far vendor chosen, then given up
        std::function<void()> then = {};
    };
    const Case cases[] = {
        {"cheque run: Delete in the vendor", newRun, runVendor,
         [&](ui::LookupCombo* vendor) {
             ASSERT_TRUE(showRun());
             ASSERT_TRUE(chooseFar(vendor, runVendor));
             vendor->setFocus();
             QTest::keyClick(vendor, Qt::Key_Delete);
         },
         [&] {
             // Run: a cheque for each vendor with invoices due, both.
             prompt.expect("2 cheque(s) were created.");
             run->btnOKClick();
             EXPECT_TRUE(prompt.allUsed()) << prompt.seenTexts().join(" / ").toStdString();
             EXPECT_FALSE(run->isVisible());
             QList<int> paid;
             db::Query q(db());
             q.lines() << R"(SELECT "VendorID" FROM "APCheq" ORDER BY "VendorID")";
             q.open();
             while (q.next()) paid << q.asInteger("VendorID");
             EXPECT_EQ(paid, QList<int>({10005, 10006}));
         }},
        {"cheque run: Esc after choosing", newRun, runVendor,
         [&](ui::LookupCombo* vendor) {
             ASSERT_TRUE(showRun());
             ASSERT_TRUE(chooseFar(vendor, runVendor));
             QTest::keyClick(run, Qt::Key_Escape);
             EXPECT_FALSE(run->isVisible());
         }},
        {"cheque run: Cancel after choosing", newRun, runVendor,
         [&](ui::LookupCombo* vendor) {
             ASSERT_TRUE(showRun());
             ASSERT_TRUE(chooseFar(vendor, runVendor));
             QTest::mouseClick(run->findChild<QPushButton*>("btnCancel"), Qt::LeftButton);
             EXPECT_FALSE(run->isVisible());
         }},
        {"invoices filter: Reset, then OK", newFilter, filterVendor,
         [&](ui::LookupCombo* vendor) {
             whenModal([&](QWidget*) {
                 ASSERT_TRUE(chooseFar(vendor, filterVendor));
                 filter->btnResetClick();
                 filter->btnOKClick();
             });
             invoices->mnuFilterClick();
         },
         [&] {
             // No vendor: the list is not filtered, every invoice listed.
             EXPECT_EQ(invoices->windowTitle().toStdString(), "AP Invoices");
             EXPECT_EQ(invoices->grid->model()->rowCount(), 3);
         }},
        {"invoices filter: Cancel after choosing", newFilter, filterVendor,
         [&](ui::LookupCombo* vendor) {
             whenModal([&](QWidget*) {
                 ASSERT_TRUE(chooseFar(vendor, filterVendor));
                 filter->btnCancelClick();
             });
             invoices->mnuFilterClick();
         }},
        {"invoices find: Cancel", newFind, findVendor,
         [&](ui::LookupCombo* vendor) {
             whenModal([&](QWidget*) {
                 ASSERT_TRUE(chooseFar(vendor, findVendor));
                 QTest::mouseClick(find->findChild<QPushButton*>("btnCancel"), Qt::LeftButton);
             });
             invoices->btnFindClick();
         }},
        {"invoices find: closed", newFind, findVendor,
         [&](ui::LookupCombo* vendor) {
             whenModal([&](QWidget*) {
                 ASSERT_TRUE(chooseFar(vendor, findVendor));
                 find->close();
             });
             invoices->btnFindClick();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui::LookupCombo* combo = c.make();
        ASSERT_TRUE(combo->noneChosen()) << "made with no vendor";
        c.steps(combo);
        if (HasFatalFailure()) return;
        EXPECT_TRUE(combo->noneChosen());
        EXPECT_EQ(combo->currentText().toStdString(), "");
        EXPECT_EQ(c.vendor(), 0);
        if (c.then) c.then();
    }
}

// Another vendor taken in the vendor combo while an invoice is paid is
// refused once; the cheque keeps its vendor, and its lines show as the cheque
// holds them: the blank line Enter appended is gone from the grid with the
// cheque's, so nothing is typed into a line the cheque no longer has.
TEST_P(APChequeWindowTest, AnotherVendorRefusedWhileAnInvoiceIsPaidShowsTheChequesLines)
{
    const struct {
        const char* how;
        std::function<void(ui::LookupCombo*)> take;
    } ways[] = {
        {"the wheel over the vendor combo", [](ui::LookupCombo* combo) { test::wheelDown(combo); }},
        {"a click in the open list", [](ui::LookupCombo* combo) { ASSERT_TRUE(test::takeKey(combo, 10006)); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        ScriptedPrompt prompt;
        payables::TfrmAPCheque* form = nullptr;
        ASSERT_NO_FATAL_FAILURE(openNewCheque(form));
        ASSERT_NO_FATAL_FAILURE(pickAcme(form));
        // A-1 paid on the first line; Enter appends a blank second one.
        auto* chequeNo = form->findChild<QLineEdit*>("editChequeNo");
        chequeNo->setFocus();
        QTest::keyClick(chequeNo, Qt::Key_PageDown);
        auto* grid = form->findChild<QTableWidget*>("DBGrid1");
        QTest::keyClick(QApplication::focusWidget(), 'A');
        ASSERT_TRUE(qobject_cast<QComboBox*>(QApplication::focusWidget())) << "the invoice's pick list";
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTest::keyClicks(QApplication::focusWidget(), "50");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        ASSERT_EQ(form->entry().lines().at(0).apInvoiceId, 201);
        ASSERT_EQ(grid->rowCount(), 2);
        ASSERT_EQ(grid->currentRow(), 1);

        auto* vendor = form->findChild<ui::LookupCombo*>("cboVendor");
        prompt.expect("Vendor cannot be changed unless invoices are removed first");
        way.take(vendor);
        if (HasFatalFailure()) return;
        EXPECT_TRUE(prompt.allUsed());
        EXPECT_EQ(prompt.seenTexts().size(), 1) << "refused once";
        EXPECT_EQ(form->entry().header().vendorId, 10005);
        EXPECT_EQ(vendor->chosenKey(), QVariant(10005)) << "the combo shows the cheque's vendor";
        EXPECT_EQ(form->findChild<QLineEdit*>("editVendorNo")->text(), "ACME");
        ASSERT_EQ(form->entry().lines().size(), 1) << "the blank line is dropped from the cheque";
        EXPECT_EQ(grid->rowCount(), 1) << "the grid shows the cheque's lines";
        EXPECT_EQ(grid->item(0, 0)->text(), "A-1");
        EXPECT_EQ(form->findChild<QLineEdit*>("editChequeAmount")->text(), "50.00");
        form->btnCancelClick();
    }
}

KT7_PAYABLES_ENGINES(APChequeWindowTest);

} // namespace
} // namespace kt7::test

// Escape in the entry windows, on the sample company: in the lines grid it
// undoes the current line (a new line goes, a changed line comes back, the
// line a refusal named is undone), in the header an edit with an Escape of
// its own takes it; it never closes a window and discards nothing else. In a
// text edit, of an entry window or of a form that Escape never closes (Your
// Company, a master record form, the user window), Escape gives back the text
// the edit held when the user came into it, keeping what an earlier visit typed.
#include "support/DeferredSteps.h"
#include "support/LookupChoice.h"
#include "support/PgSupport.h"
#include "support/SampleCompanyFixture.h"
#include "support/ScriptedPrompt.h"

#include "database/CompanyForm.h"
#include "documents/LineGrid.h"
#include "inventory/InvAdjustmentForm.h"
#include "inventory/InvReceiptForm.h"
#include "ledger/FinancialStmtForm.h"
#include "ledger/FinancialStmtLayout.h"
#include "ledger/GLBudgetAccountForm.h"
#include "ledger/JVForm.h"
#include "parties/PartyNumberEdit.h"
#include "payables/APChequeForm.h"
#include "payables/APInvoiceForm.h"
#include "payables/VendorForm.h"
#include "platform/db/Query.h"
#include "platform/report/Format.h"
#include "platform/ui/Application.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/WindowRegistry.h"
#include "receivables/ARInvoiceForm.h"
#include "receivables/ARPaymentForm.h"
#include "shell/KT7Form.h"
#include "shell/UserForm.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <functional>

namespace kt7::test {
namespace {

using documents::LineGrid;
using kt7::Money;

const QString kUndo = QStringLiteral("...\nMake changes or press Esc to undo");

QWidget* focused() { return QApplication::focusWidget(); }

void press(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) { QTest::keyClick(focused(), Qt::Key(key), mods); }

// The steps the windows leave to the event loop (a line left untouched goes, a refill) run.
void settle() { ASSERT_TRUE(deferredStepsRun()); }

// The window's lines grid holding one line, the user brought onto it with a
// click from the header (Cancel) on `column`; nullptr when there is no such grid.
LineGrid* clickOntoTheLine(QWidget* w, int column)
{
    auto* grid = w->findChild<LineGrid*>();
    if (!grid || grid->rowCount() != 1) return nullptr;
    w->findChild<QWidget*>(QStringLiteral("btnCancel"))->setFocus();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(0, column)).center());
    settle();
    return grid;
}

// Esc as the user presses it until the grid has it: an open cell editor
// takes the first.
void escapeInGrid(LineGrid* grid)
{
    if (focused() && grid->viewport()->isAncestorOf(focused())) press(Qt::Key_Escape);
    ASSERT_EQ(focused(), grid) << "the cell editor closed";
    press(Qt::Key_Escape);
    settle();
}

// Types `text` over cell (row, column) of the grid and hands it over.
void typeCell(LineGrid* grid, int row, int column, const QString& text)
{
    if (!(focused() == grid || grid->isAncestorOf(focused()))) grid->setFocus();
    grid->setCurrentCell(row, column);
    if (!(focused() && grid->viewport()->isAncestorOf(focused()))) grid->edit(grid->currentIndex());
    auto* editor = qobject_cast<QLineEdit*>(focused());
    ASSERT_NE(editor, nullptr) << "a cell editor";
    editor->selectAll();
    QTest::keyClicks(editor, text);
    grid->commitPending();
    settle();
}

// Chooses invoice `no` in the invoice pick list of line `row` (a payment document's).
void chooseInvoice(LineGrid* grid, int row, const QString& no)
{
    grid->setFocus();
    grid->setCurrentCell(row, 0);
    QComboBox* box = nullptr;
    for (QComboBox* c : grid->viewport()->findChildren<QComboBox*>(QStringLiteral("cboInvoice")))
        if (c->isVisible()) box = c;
    if (!box) {
        grid->edit(grid->currentIndex());
        box = qobject_cast<QComboBox*>(focused());
    }
    ASSERT_NE(box, nullptr) << "the invoice pick list";
    const int at = box->findText(no);
    ASSERT_GE(at, 0) << no.toStdString();
    box->setCurrentIndex(at);
    emit box->activated(at);
    settle();
}

// The party (vendor or customer) chosen in the window's party combo, as the user picks it.
void chooseParty(QWidget* window, int partyId)
{
    auto* party = window->findChild<parties::PartyNumberEdit*>();
    ASSERT_NE(party, nullptr);
    if (!test::takeKey(party->combo, partyId)) ADD_FAILURE() << "party " << partyId << " not in the combo";
}

// What the lines grid shows, a line a row of cell texts.
QStringList shownLines(const LineGrid* grid)
{
    QStringList rows;
    for (int r = 0; r < grid->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < grid->columnCount(); ++c) cells << (grid->item(r, c) ? grid->item(r, c)->text() : QString());
        rows << cells.join(u'|');
    }
    return rows;
}

// What the header shows: the caption and every edit outside the grid.
QStringList shownHeader(QWidget* window)
{
    QStringList shown{window->windowTitle()};
    auto* grid = window->findChild<LineGrid*>();
    for (QLineEdit* e : window->findChildren<QLineEdit*>())
        if (!grid || !grid->isAncestorOf(e)) shown << e->objectName() + u'=' + e->text();
    return shown;
}

int firstId(db::Database& db, const QString& sql)
{
    db::Query q(db);
    q.lines() << sql;
    q.open();
    return q.next() ? q.value(0).toInt() : 0;
}

QStringList invoiceNumbers(db::Database& db, const QString& table, const QString& partyField, int partyId)
{
    db::Query q(db);
    q.lines() << QStringLiteral(
                     R"(SELECT "InvoiceNo" FROM "%1" WHERE "%2" = :id AND "Posted" IS TRUE AND "Owing" <> 0 ORDER BY "InvoiceNo")")
                     .arg(table, partyField);
    q.bind(QStringLiteral("id"), partyId);
    QStringList numbers;
    for (q.open(); q.next();) numbers << q.value(0).toString();
    return numbers;
}

// The field `field` of the newest row of `table` (by `id`), as text.
QString newest(db::Database& db, const QString& table, const QString& field, const QString& id)
{
    db::Query q(db);
    q.lines() << QStringLiteral(R"(SELECT "%2" FROM "%1" ORDER BY "%3" DESC LIMIT 1)").arg(table, field, id);
    q.open();
    return q.next() ? q.value(0).toString() : QString();
}

// An edit of a window typed on two visits: the text the first visit typed
// over what the edit showed, and more typed on the second.
struct EditVisits {
    const char* name;
    std::function<QWidget*()> open; // shown, holding what OK saves
    QString edit;
    QString first, more;
    std::function<QString()> stored; // what OK stored for the edit's field
};

// Each entry window with lines, opened on a new document whose header a save
// takes and whose first line is complete, shown and active.
struct Window {
    const char* name;
    std::function<QWidget*()> open;
    int typed = 0;      // the column of the line's number the user types
    QString numberEdit; // the header's edit with an Escape of its own, if any
    // What the user gives the new line 1 (the current one).
    std::function<void(QWidget*, LineGrid*)> fill;
    // Line 1, new and filled, refused (by OK, as it is typed, or by the
    // line's own checks on leaving it), and the refusal's message.
    std::function<void(QWidget*, LineGrid*)> refuse;
    QString refusal;
};

class EntryWindowEscapeTest : public ::testing::TestWithParam<db::Engine> {
protected:
    void SetUp() override
    {
        KT7_SKIP_WITHOUT_PG(GetParam());
        sample_.emplace(SampleCompanyFixture::defaultToday(), QStringLiteral("Canada"), GetParam());
        db::Database& db = sample_->db();
        account_ = firstId(db, R"(SELECT "GLAccountID" FROM "GLAccnt" WHERE "Suspended" IS NOT TRUE ORDER BY "GLAccount")");
        item_ = firstId(db, R"(SELECT "ItemID" FROM "Item" WHERE "Suspended" IS NOT TRUE ORDER BY "ItemNo")");
        warehouse_ = firstId(db, R"(SELECT "WarehouseID" FROM "Warehse" ORDER BY "WarehouseName")");
        // A party, not suspended, with two posted invoices still owing.
        const QString twoInvoices = QStringLiteral(R"(SELECT "%2" FROM "%1" WHERE "Posted" IS TRUE AND "Owing" <> 0)"
                                                   R"( AND "%2" IN (SELECT "%2" FROM "%3" WHERE "Suspended" IS NOT TRUE))"
                                                   R"( GROUP BY "%2" HAVING COUNT(*) >= 2 ORDER BY "%2")");
        vendor_ = firstId(db, twoInvoices.arg("APInv", "VendorID", "Vendor"));
        customer_ = firstId(db, twoInvoices.arg("ARInv", "CustomerID", "Customer"));
        apInvoices_ = invoiceNumbers(db, "APInv", "VendorID", vendor_);
        arInvoices_ = invoiceNumbers(db, "ARInv", "CustomerID", customer_);
        ASSERT_TRUE(account_ && item_ && warehouse_ && vendor_ && customer_) << "the sample company's rows";
    }

    db::Database& db() { return sample_->db(); }

    static QWidget* shown(QWidget* w)
    {
        w->show();
        QApplication::setActiveWindow(w);
        return w;
    }

    // Leaving line 1 for line 0 and pressing OK: the save refuses line 1.
    static void refusedBySave(QWidget* window, LineGrid*)
    {
        press(Qt::Key_Up);
        settle();
        QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("btnOK")), Qt::LeftButton);
        settle();
    }

    QList<Window> linesWindows()
    {
        const auto typeSeven = [](QWidget*, LineGrid* grid) { typeCell(grid, 1, 0, QStringLiteral("7")); };
        return {
            {"journal voucher",
             [this] {
                 auto* w = new ledger::TfrmJV(db());
                 w->newVoucher();
                 ledger::JVEntry& e = w->entry();
                 e.header().description = QStringLiteral("Escape");
                 e.appendLine();
                 e.setAmount(0, Money::fromUnits(-70000));
                 e.setAccount(0, account_);
                 w->showHeader();
                 w->fillGrid();
                 return shown(w);
             },
             int(ledger::JVColumn::Amount),
             {},
             typeSeven,
             refusedBySave,
             "Field 'GL Account' must have a value" + kUndo},
            {"AP invoice",
             [this] {
                 auto* w = new payables::TfrmAPInvoice(db());
                 w->newInvoice();
                 payables::APInvoiceEntry& e = w->entry();
                 e.setVendor(vendor_);
                 e.setInvoiceNo(QStringLiteral("ESC-1"));
                 e.setInvoiceAmount(Money::fromUnits(140000)); // both lines
                 e.appendLine();
                 e.setAmount(0, Money::fromUnits(70000));
                 e.setAccount(0, account_);
                 w->showHeader();
                 w->fillGrid();
                 return shown(w);
             },
             int(payables::APInvColumn::Amount), payables::APInvVendorField, typeSeven, refusedBySave,
             "Field 'GL Account' must have a value" + kUndo},
            {"AP cheque",
             [this] {
                 auto* w = new payables::TfrmAPCheque;
                 w->startNew();
                 shown(w);
                 chooseParty(w, vendor_); // the cheque's first line comes ready for its invoice
                 chooseInvoice(w->findChild<LineGrid*>(), 0, apInvoices_.at(0));
                 w->findChild<LineGrid*>()->commitPending();
                 return static_cast<QWidget*>(w);
             },
             int(payables::ChqColumn::Payment), payables::ChqVendorField,
             [this](QWidget*, LineGrid* grid) {
                 chooseInvoice(grid, 1, apInvoices_.at(1));
                 grid->commitPending();
             },
             // a payment above what is due is refused when the line is left
             [](QWidget*, LineGrid* grid) {
                 typeCell(grid, 1, int(payables::ChqColumn::Payment), QStringLiteral("99999999"));
                 press(Qt::Key_Up);
                 settle();
             },
             "Payment exceeds amount due.\nMake changes or press Esc to undo"},
            {"receipt",
             [this] {
                 auto* w = new inventory::TfrmInvReceipt(db());
                 w->newDocument();
                 inventory::StockEntry& e = w->entry();
                 e.header().vendorId = vendor_;
                 e.header().warehouseId = warehouse_;
                 e.appendLine();
                 e.setQuantity(0, 1);
                 e.setItem(0, item_);
                 e.setUnitCost(0, Money::fromUnits(50000));
                 w->showHeader();
                 w->fillGrid();
                 return shown(w);
             },
             int(inventory::StockColumn::Quantity), inventory::StockVendorField, typeSeven, refusedBySave,
             "Field 'Item no.' must have a value" + kUndo},
            {"adjustment",
             [this] {
                 auto* w = new inventory::TfrmInvAdjustment(db());
                 w->newDocument();
                 inventory::StockEntry& e = w->entry();
                 e.header().warehouseId = warehouse_;
                 e.header().description = QStringLiteral("Escape");
                 e.appendLine();
                 e.setQuantity(0, 1);
                 e.setItem(0, item_);
                 w->showHeader();
                 w->fillGrid();
                 return shown(w);
             },
             int(inventory::StockColumn::Quantity),
             {},
             typeSeven,
             refusedBySave,
             "Field 'Item no.' must have a value" + kUndo},
            {"AR invoice",
             [this] {
                 auto* w = new receivables::TfrmARInvoice(db());
                 w->newInvoice();
                 receivables::ARInvoiceEntry& e = w->entry();
                 e.setCustomer(customer_);
                 e.appendLine();
                 e.setQuantity(0, 1);
                 e.setItem(0, item_);
                 w->showHeader();
                 w->fillGrid();
                 return shown(w);
             },
             int(receivables::ARInvColumn::Quantity), receivables::ARInvCustomerField, typeSeven, refusedBySave,
             "Field 'Item no.' must have a value" + kUndo},
            {"AR payment",
             [this] {
                 auto* w = new receivables::TfrmARPayment;
                 w->startNew();
                 shown(w);
                 chooseParty(w, customer_);
                 QApplication::setActiveWindow(w);
                 auto* amount = w->findChild<QLineEdit*>(QStringLiteral("editChequeAmount"));
                 amount->setFocus();
                 QTest::keyClicks(amount, "100");
                 w->findChild<QLineEdit*>(receivables::PmtChequeNoField)->setFocus(); // with its amount the payment has its first line
                 // The invoice chosen from the drop-down of that line.
                 chooseInvoice(w->findChild<LineGrid*>(), 0, arInvoices_.at(0));
                 w->findChild<LineGrid*>()->commitPending();
                 return static_cast<QWidget*>(w);
             },
             int(receivables::PmtColumn::Payment), receivables::PmtCustomerField,
             [this](QWidget*, LineGrid* grid) {
                 chooseInvoice(grid, 1, arInvoices_.at(1));
                 grid->commitPending();
             },
             // a write-off without its account is refused when the line is left
             [](QWidget*, LineGrid* grid) {
                 typeCell(grid, 1, int(receivables::PmtColumn::WriteOff), QStringLiteral("1"));
                 grid->setCurrentCell(1, int(receivables::PmtColumn::WriteOffAccount));
                 press(Qt::Key_Delete);
                 press(Qt::Key_Up);
                 settle();
             },
             "Field 'Write-off GL Account' must have a value" + kUndo},
        };
    }

    // A text edit of each entry window, Your Company, a master record form and
    // the user window, each on something OK saves.
    QList<EditVisits> editVisits(shell::TfrmKT7& main)
    {
        const QList<Window> lines = linesWindows();
        const auto linesWindow = [lines](const char* name) {
            for (const Window& w : lines)
                if (QLatin1String(w.name) == QLatin1String(name)) return w.open;
            ADD_FAILURE() << name;
            return std::function<QWidget*()>();
        };
        const auto newestOf = [this](const char* table, const char* field, const char* id) {
            return [this, table, field, id] { return newest(db(), table, field, id); };
        };
        return {
            {"journal voucher",
             [this] {
                 auto* w = new ledger::TfrmJV(db());
                 w->newVoucher();
                 ledger::JVEntry& e = w->entry();
                 e.header().description = QStringLiteral("Escape");
                 for (const int row : {0, 1}) {
                     e.appendLine();
                     e.setAmount(row, Money::fromUnits(row ? -70000 : 70000));
                     e.setAccount(row, account_);
                 }
                 w->showHeader();
                 w->fillGrid();
                 return shown(w);
             },
             "editDescription", "Rent for March", " and April", newestOf("JV", "TransDescription", "JVID")},
            {"AP invoice",
             [this] {
                 auto* w = new payables::TfrmAPInvoice(db());
                 w->newInvoice();
                 payables::APInvoiceEntry& e = w->entry();
                 e.setVendor(vendor_);
                 e.setInvoiceNo(QStringLiteral("ESC-2"));
                 e.setInvoiceAmount(Money::fromUnits(70000));
                 e.appendLine();
                 e.setAmount(0, Money::fromUnits(70000));
                 e.setAccount(0, account_);
                 w->showHeader();
                 w->fillGrid();
                 return shown(w);
             },
             "editDescription", "Paper for March", " and toner", newestOf("APInv", "Description", "APInvoiceID")},
            {"AR invoice", linesWindow("AR invoice"), "editDescription", "Chairs", " and desks",
             newestOf("ARInv", "Description", "ARInvoiceID")},
            {"receipt", linesWindow("receipt"), "editPurchaseOrderNo", "PO-17", "38", newestOf("IReceipt", "PurchaseOrderNo", "ReceiptID")},
            {"adjustment", linesWindow("adjustment"), "editAdjDescription", "Stock count", " again",
             newestOf("IAdjust", "AdjDescription", "AdjustmentID")},
            {"AP cheque", linesWindow("AP cheque"), "editChequeNo", "4321", "56", newestOf("APCheq", "ChequeNo", "ChequeID")},
            {"AR payment",
             [open = linesWindow("AR payment")] {
                 QWidget* w = open();
                 // The whole amount paid on the invoice.
                 typeCell(w->findChild<LineGrid*>(), 0, int(receivables::PmtColumn::Payment), QStringLiteral("100"));
                 return w;
             },
             "editChequeNo", "C-12", "34", newestOf("ARPmt", "ChequeNo", "PaymentID")},
            {"Your Company",
             [&main] {
                 auto* w = new database::TfrmCompany(main.companyHost());
                 w->FormShow();
                 return shown(w);
             },
             "editPhone", "555-0100", "99", [this] { return firstText(QStringLiteral(R"(SELECT "Phone" FROM "Company")")); }},
            {"vendor",
             [this] {
                 auto* w = new payables::TfrmVendor;
                 EXPECT_TRUE(w->openVendor(vendor_));
                 return shown(w);
             },
             "editVendorName", "Office Depot East", " Ltd",
             [this] { return firstText(QStringLiteral(R"(SELECT "VendorName" FROM "Vendor" WHERE "VendorID" = %1)").arg(vendor_)); }},
            {"new user",
             [&main] {
                 auto* w = new shell::TfrmUser(&main);
                 return shown(w);
             },
             "editUserName", "Ann", "ie",
             [this] { return firstText(QStringLiteral(R"(SELECT "UserName" FROM "Users" WHERE "UserName" LIKE 'Ann%')")); }},
        };
    }

    QString firstText(const QString& sql)
    {
        db::Query q(db());
        q.lines() << sql;
        q.open();
        return q.next() ? q.value(0).toString() : QString();
    }

    std::optional<SampleCompanyFixture> sample_;
    int account_ = 0, item_ = 0, warehouse_ = 0, vendor_ = 0, customer_ = 0;
    QStringList apInvoices_, arInvoices_;
};

// Closes a window left open by a case, giving its document up.
void closeWindow(QPointer<QWidget> w)
{
    if (!w) return;
    ScriptedPrompt prompt;
    prompt.answerAnyWith(ui::No);
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    w->close();
    delete w.data();
}

TEST_P(EntryWindowEscapeTest, EscapeInTheLinesUndoesTheCurrentLineOnly)
{
    shell::TfrmKT7 main;
    for (const Window& win : linesWindows()) {
        SCOPED_TRACE(win.name);
        ScriptedPrompt prompt;
        prompt.answerAnyWith(ui::OK);
        QPointer<QWidget> w = win.open();
        // The user comes onto the line with a click from the header.
        LineGrid* grid = clickOntoTheLine(w, win.typed);
        ASSERT_NE(grid, nullptr) << "a lines grid of one line";
        const QStringList lines = shownLines(grid);
        const QStringList header = shownHeader(w);
        const auto unchanged = [&](const char* step) {
            ASSERT_TRUE(w && w->isVisible()) << step << ": the window stays";
            EXPECT_EQ(shownLines(grid).join(u'/').toStdString(), lines.join(u'/').toStdString()) << step;
            EXPECT_EQ(shownHeader(w).join(u'/').toStdString(), header.join(u'/').toStdString()) << step << ": the header stays";
        };

        // A changed line goes back to what it was when the user came onto it.
        typeCell(grid, 0, win.typed, QStringLiteral("5"));
        ASSERT_NE(shownLines(grid), lines) << "the line changed";
        escapeInGrid(grid);
        unchanged("changed line");

        // A new line goes.
        press(Qt::Key_PageDown);
        ASSERT_EQ(grid->rowCount(), 2);
        win.fill(w, grid);
        ASSERT_FALSE(QString(shownLines(grid).at(1)).remove(u'|').isEmpty()) << "the new line was given something";
        escapeInGrid(grid);
        unchanged("new line");
        EXPECT_EQ(grid->currentRow(), 0);

        // The line a refusal named is undone by one Esc, whatever cell
        // editor the refusal left open; Esc asks nothing.
        press(Qt::Key_PageDown);
        ASSERT_EQ(grid->rowCount(), 2);
        win.fill(w, grid);
        win.refuse(w, grid);
        const QStringList seen = prompt.seenTexts();
        EXPECT_TRUE(seen.contains(win.refusal)) << seen.join(" / ").toStdString();
        ASSERT_TRUE(w && w->isVisible());
        EXPECT_EQ(grid->currentRow(), 1) << "the refusal names line 1";
        press(Qt::Key_Escape);
        settle();
        unchanged("refused line");
        EXPECT_EQ(prompt.seenTexts(), seen) << "Esc asks nothing";
        closeWindow(w);
    }
}

// What line 1 (new, current) of an entry window is given so that its checks
// refuse it when the user leaves it, the refusal and the cell it names.
struct LeaveRefusal {
    const char* window; // as linesWindows() names it
    const char* what;
    std::function<void(QWidget*, LineGrid*)> give;
    QString refusal;
    int column;
};

// A line is checked when the user leaves it for another, as at OK: each way
// of leaving it is refused with one message, the user kept on that line on
// the cell the refusal names (its editor open when the cell is typed in),
// what was typed still on screen; OK refuses it again. One Esc, pressed as
// the user presses it, then undoes the line, right after the refusal or
// after OK's.
TEST_P(EntryWindowEscapeTest, ALineIsCheckedWhenTheUserLeavesItAsAtOK)
{
    shell::TfrmKT7 main;
    const auto typeSeven = [](QWidget*, LineGrid* grid) { typeCell(grid, 1, 0, QStringLiteral("7")); };
    const auto payFive = [](int column) { return [column](QWidget*, LineGrid* grid) { typeCell(grid, 1, column, QStringLiteral("5")); }; };
    const QString noInvoice = "Field 'Invoice' must have a value" + kUndo;
    const QList<LeaveRefusal> refusals = {
        {"journal voucher", "an amount without its account", typeSeven, "Field 'GL Account' must have a value" + kUndo,
         int(ledger::JVColumn::Account)},
        {"AP invoice", "an amount without its account", typeSeven, "Field 'GL Account' must have a value" + kUndo,
         int(payables::APInvColumn::Account)},
        {"receipt", "a quantity without its item", typeSeven, "Field 'Item no.' must have a value" + kUndo,
         int(inventory::StockColumn::ItemNo)},
        {"adjustment", "a quantity without its item", typeSeven, "Field 'Item no.' must have a value" + kUndo,
         int(inventory::StockColumn::ItemNo)},
        {"AR invoice", "a quantity without its item", typeSeven, "Field 'Item no.' must have a value" + kUndo,
         int(receivables::ARInvColumn::Item)},
        {"AP cheque", "a payment without its invoice", payFive(int(payables::ChqColumn::Payment)), noInvoice,
         int(payables::ChqColumn::InvoiceNo)},
        {"AP cheque", "a payment above the amount due",
         [this](QWidget*, LineGrid* grid) {
             chooseInvoice(grid, 1, apInvoices_.at(1));
             typeCell(grid, 1, int(payables::ChqColumn::Payment), QStringLiteral("99999999"));
         },
         "Payment exceeds amount due.\nMake changes or press Esc to undo", int(payables::ChqColumn::Payment)},
        {"AR payment", "a payment without its invoice", payFive(int(receivables::PmtColumn::Payment)), noInvoice,
         int(receivables::PmtColumn::InvoiceNo)},
        {"AR payment", "a write-off without its account",
         [this](QWidget*, LineGrid* grid) {
             chooseInvoice(grid, 1, arInvoices_.at(1));
             typeCell(grid, 1, int(receivables::PmtColumn::WriteOff), QStringLiteral("1"));
             grid->setCurrentCell(1, int(receivables::PmtColumn::WriteOffAccount));
             press(Qt::Key_Delete);
         },
         "Field 'Write-off GL Account' must have a value" + kUndo, int(receivables::PmtColumn::WriteOffAccount)},
    };
    // The ways the user leaves line 1 for line 0.
    const struct {
        const char* way;
        std::function<void(LineGrid*, int typed)> leave;
    } ways[] = {
        {"Up",
         [](LineGrid* grid, int) {
             if (!(focused() == grid || grid->isAncestorOf(focused()))) grid->setFocus();
             press(Qt::Key_Up);
         }},
        {"a click on another line",
         [](LineGrid* grid, int typed) {
             QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(0, typed)).center());
         }},
        {"Tab past the last cell",
         [](LineGrid* grid, int) {
             int last = grid->columnCount() - 1;
             while (last > 0 && grid->isColumnHidden(last)) --last;
             grid->setFocus();
             grid->setCurrentCell(1, last);
             press(Qt::Key_Tab);
         }},
    };
    const QList<Window> windows = linesWindows();
    for (const LeaveRefusal& r : refusals) {
        const auto win = std::find_if(windows.begin(), windows.end(), [&](const Window& w) { return QLatin1String(w.name) == r.window; });
        ASSERT_NE(win, windows.end()) << r.window;
        for (const auto& way : ways) {
            for (const bool atOK : {false, true}) {
                SCOPED_TRACE(QStringLiteral("%1, %2, left by %3%4").arg(r.window, r.what, way.way, atOK ? ", then OK" : "").toStdString());
                ScriptedPrompt prompt;
                prompt.answerAnyWith(ui::OK);
                QPointer<QWidget> w = win->open();
                auto* grid = w->findChild<LineGrid*>();
                ASSERT_NE(grid, nullptr);
                ASSERT_EQ(grid->rowCount(), 1);
                const QStringList one = shownLines(grid);
                grid->setFocus();
                press(Qt::Key_PageDown);
                ASSERT_EQ(grid->rowCount(), 2);
                r.give(w, grid);
                settle();
                const QStringList typed = shownLines(grid);
                ASSERT_TRUE(prompt.seenTexts().isEmpty())
                    << "nothing said while the line is typed: " << prompt.seenTexts().join(" / ").toStdString();
                const auto keptOnTheLine = [&](const char* step) {
                    ASSERT_TRUE(w && w->isVisible()) << step;
                    EXPECT_EQ(grid->rowCount(), 2) << step;
                    EXPECT_EQ(grid->currentRow(), 1) << step << ": the user stays on the line";
                    EXPECT_EQ(grid->currentColumn(), r.column) << step << ": on the cell the refusal names";
                    EXPECT_EQ(shownLines(grid).join(u'/').toStdString(), typed.join(u'/').toStdString()) << step << ": as typed";
                };

                way.leave(grid, win->typed);
                settle();
                EXPECT_EQ(prompt.seenTexts(), QStringList{r.refusal}) << "refused when left, with one message";
                keptOnTheLine("left");
                if (atOK) {
                    QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("btnOK")), Qt::LeftButton);
                    settle();
                    EXPECT_EQ(prompt.seenTexts(), QStringList({r.refusal, r.refusal})) << "and at OK";
                    keptOnTheLine("OK");
                } else if (grid->item(1, r.column)->flags() & Qt::ItemIsEditable) {
                    // The refusal leaves the named cell's editor open, with the focus.
                    QWidget* editor = focused();
                    ASSERT_TRUE(editor && grid->viewport()->isAncestorOf(editor)) << "the named cell's editor has the focus";
                    EXPECT_TRUE(editor->geometry().contains(grid->visualRect(grid->model()->index(1, r.column)).center()));
                }

                // One Esc, pressed where the focus is, undoes the line: the new line goes.
                press(Qt::Key_Escape);
                settle();
                ASSERT_TRUE(w && w->isVisible());
                EXPECT_EQ(shownLines(grid).join(u'/').toStdString(), one.join(u'/').toStdString()) << "one Esc undid the line";
                EXPECT_EQ(prompt.seenTexts().size(), atOK ? 2 : 1) << "Esc asks nothing";
                closeWindow(w);
            }
        }
    }
}

// What choosing invoice `no` of the party proposes on a line dated `date`:
// what is owing less a discount still open then, as the AP cheque and the
// pop-up's "Pay + discount if eligible" of the AR payment have it.
Money proposedPayment(db::Database& db, bool payables, int partyId, const QString& no, QDate date)
{
    db::Query q(db);
    if (payables)
        q.lines() << R"(SELECT "Owing", "DiscountAmount", "DiscountDate", "DiscountTaken" FROM "APInv")"
                  << R"(WHERE "VendorID" = :party AND "InvoiceNo" = :no)";
    else
        q.lines() << R"(SELECT "Owing", "InvoiceAmount", "DiscPC", "DiscDays", "InvoiceDate" FROM "ARInv")"
                  << R"(WHERE "CustomerID" = :party AND "InvoiceNo" = :no)";
    q.bind(QStringLiteral("party"), partyId);
    q.bind(QStringLiteral("no"), no);
    q.open();
    if (!q.next()) {
        ADD_FAILURE() << "invoice " << no.toStdString();
        return {};
    }
    const Money owing = q.asMoney(QStringLiteral("Owing"));
    if (payables) {
        const QDate until = q.value(2).toDate();
        const bool open = !owing.isZero() && !q.value(3).toBool() && until.isValid() && until >= date;
        return open ? owing - q.asMoney(QStringLiteral("DiscountAmount")) : owing;
    }
    const double percent = q.value(2).toDouble();
    const QDate until = q.value(4).toDate().addDays(q.value(3).toInt());
    if (percent == 0 || until < date) return owing;
    // The discount on the whole invoice amount, to the cent, half away from zero.
    const qint64 discountCents = std::llround(double(q.asMoney(QStringLiteral("InvoiceAmount")).units()) / 100.0 * percent / 100.0);
    return owing - Money::fromCents(discountCents);
}

// Choosing an invoice proposes its payment, whatever the line held before:
// what is owing less a discount still open, shown at once on the line. A
// payment typed once the invoice is there is the line's: a refused one stays
// as typed, and an accepted one is kept when the line is left.
TEST_P(EntryWindowEscapeTest, ChoosingAnInvoiceProposesThePayment)
{
    shell::TfrmKT7 main;
    using receivables::PmtColumn;
    const struct {
        const char* window;
        bool payables;
        int payment;
        QString invoice;
        // A payment typed with the invoice there, the line then refused when left.
        QString typed;
        std::function<void(LineGrid*)> refuse;
        QString refusal;
        std::function<void(LineGrid*)> mend; // what the refusal named, set right
    } cases[] = {
        {"AP cheque", true, int(payables::ChqColumn::Payment), apInvoices_.at(1), "99999999", [](LineGrid*) {},
         "Payment exceeds amount due.\nMake changes or press Esc to undo", [](LineGrid*) {}},
        {"AR payment", false, int(PmtColumn::Payment), arInvoices_.at(1), "7",
         [](LineGrid* grid) {
             typeCell(grid, 1, int(PmtColumn::WriteOff), QStringLiteral("1"));
             grid->setCurrentCell(1, int(PmtColumn::WriteOffAccount));
             press(Qt::Key_Delete);
         },
         "Field 'Write-off GL Account' must have a value" + kUndo,
         [](LineGrid* grid) { typeCell(grid, 1, int(PmtColumn::WriteOff), QStringLiteral("0")); }},
    };
    const QList<Window> windows = linesWindows();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.window);
        const auto win = std::find_if(windows.begin(), windows.end(), [&](const Window& w) { return QLatin1String(w.name) == c.window; });
        ASSERT_NE(win, windows.end());
        ScriptedPrompt prompt;
        prompt.answerAnyWith(ui::OK);
        QPointer<QWidget> w = win->open();
        auto* grid = w->findChild<LineGrid*>();
        const auto payment = [&] { return grid->item(1, c.payment)->text().toStdString(); };
        const auto leave = [&] {
            grid->setFocus();
            press(Qt::Key_Up);
            settle();
        };
        const QDate date = c.payables ? static_cast<payables::TfrmAPCheque*>(w.data())->entry().header().chequeDate
                                      : static_cast<receivables::TfrmARPayment*>(w.data())->entry().header().paymentDate;
        const Money proposed = proposedPayment(db(), c.payables, c.payables ? vendor_ : customer_, c.invoice, date);
        ASSERT_NE(proposed, Money::fromCents(500));
        grid->setFocus();
        press(Qt::Key_PageDown);
        ASSERT_EQ(grid->rowCount(), 2);

        // A payment typed before the invoice: the line is refused when left.
        typeCell(grid, 1, c.payment, QStringLiteral("5"));
        leave();
        EXPECT_EQ(prompt.seenTexts(), QStringList{"Field 'Invoice' must have a value" + kUndo});
        ASSERT_EQ(grid->currentRow(), 1);
        // The invoice chosen proposes the payment, shown at once.
        chooseInvoice(grid, 1, c.invoice);
        EXPECT_EQ(grid->item(1, 0)->text(), c.invoice);
        EXPECT_EQ(payment(), report::formatFloat(report::DebitCreditFormat, proposed).toStdString()) << "the payment the invoice proposes";

        // A payment typed then stays as typed when the line is refused.
        typeCell(grid, 1, c.payment, c.typed);
        const std::string typed = payment();
        c.refuse(grid);
        leave();
        ASSERT_EQ(grid->currentRow(), 1) << "refused";
        EXPECT_EQ(prompt.seenTexts().size(), 2);
        EXPECT_EQ(prompt.seenTexts().last(), c.refusal);
        EXPECT_EQ(payment(), typed) << "the refused line keeps its typed payment";

        // Set right, the line is left with a payment typed.
        c.mend(grid);
        typeCell(grid, 1, c.payment, QStringLiteral("5"));
        leave();
        EXPECT_EQ(prompt.seenTexts().size(), 2) << prompt.seenTexts().join(" / ").toStdString();
        EXPECT_EQ(grid->currentRow(), 0) << "the line is left";
        EXPECT_EQ(payment(), "5.00");
        closeWindow(w);
    }
}

// A click into cell (row, column) of the grid and `text` typed there, handed over.
void clickAndType(LineGrid* grid, int row, int column, const QString& text)
{
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(row, column)).center());
    settle();
    auto* editor = qobject_cast<QLineEdit*>(focused());
    ASSERT_TRUE(editor && grid->viewport()->isAncestorOf(editor)) << "a cell editor";
    QTest::keyClicks(editor, text);
    grid->commitPending();
    settle();
}

// A window that asks before it closes, as a list offering to post its documents does.
class AskingWindow : public QWidget {
protected:
    void closeEvent(QCloseEvent* event) override
    {
        ui::messageBox(QStringLiteral("Post the documents listed?"), ui::appTitle(), ui::Yes | ui::No, ui::Icon::Question);
        event->accept();
    }
};

// Text a window refuses in a cell stays there with the user on the cell, as
// a box's refusal does, whichever way the user leaves the cell: one message,
// the cell's editor holding the text with the focus, the document as it was.
// OK, the close box and the program's exit stop at the refusal, asking
// nothing more; the exit, asked from the main window, puts the user back on
// the window and its cell, restoring the window when it was minimized. A
// company switch asks every window and says once that all must be closed,
// the user put back on the window likewise. Esc then gives the typing up,
// the cell showing what the document holds.
TEST_P(EntryWindowEscapeTest, ARefusedCellKeepsItsTextWithTheUserOnIt)
{
    shell::TfrmKT7 main;
    const struct {
        const char* window; // as linesWindows() names it; its typed column
        QString text, refusal;
    } refused[] = {
        {"journal voucher", "1.23456", "Amount: '1.23456' has more than 3 decimals"},
        {"AP invoice", "1.23456", "Amount: '1.23456' has more than 3 decimals"},
        {"AP cheque", "abc", "Payment: 'abc' is not an amount"},
        {"receipt", "abc", "Quantity: 'abc' is not a quantity"},
        {"adjustment", "abc", "Quantity: 'abc' is not a quantity"},
        {"AR invoice", "-", "Quantity: '-' is not a quantity"},
        {"AR payment", "abc", "Payment: 'abc' is not an amount"},
    };
    // The ways the user leaves the cell typed in, on line 2 (the last).
    const struct {
        const char* way;
        std::function<void(QWidget*)> leave;
        bool fromMain = false;  // asked from another window (the main window's place), made active first
        bool minimized = false; // the window minimized before
        bool switching = false; // a company switch: every window asked, then one word that all must be closed
    } ways[] = {
        {"Tab", [](QWidget*) { press(Qt::Key_Tab); }},
        {"Enter", [](QWidget*) { press(Qt::Key_Return); }},
        {"Up", [](QWidget*) { press(Qt::Key_Up); }},
        {"Down", [](QWidget*) { press(Qt::Key_Down); }},
        {"a click on line 1",
         [](QWidget* w) {
             auto* grid = w->findChild<LineGrid*>();
             QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(0, 0)).center());
         }},
        {"a click on a header box",
         [](QWidget* w) {
             auto* box = w->findChild<QLineEdit*>(QStringLiteral("editGLPeriod"));
             if (!box) box = w->findChild<QLineEdit*>(QStringLiteral("editPeriod"));
             ASSERT_NE(box, nullptr);
             QTest::mouseClick(box, Qt::LeftButton);
         }},
        {"OK", [](QWidget* w) { QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("btnOK")), Qt::LeftButton); }},
        {"the close box", [](QWidget* w) { EXPECT_FALSE(w->close()) << "the window stays"; }},
        // The program's exit stops at the window refusing to close: the
        // window opened before it is neither closed nor asked anything.
        {"File > Exit", [&main](QWidget*) { main.findChild<QAction*>(QStringLiteral("mnuExit"))->trigger(); }},
        {"File > Exit in the main window", [&main](QWidget*) { main.findChild<QAction*>(QStringLiteral("mnuExit"))->trigger(); }, true},
        {"the main window's close box", [&main](QWidget*) { EXPECT_FALSE(main.close()) << "the program stays"; }, true},
        {"File > Exit, the window minimized", [&main](QWidget*) { main.findChild<QAction*>(QStringLiteral("mnuExit"))->trigger(); },
         true, true},
        // The switch closes the company first and shows why it did not.
        {"a company switch, the window minimized",
         [&main](QWidget*) {
             try {
                 main.CloseCompany();
                 ADD_FAILURE() << "the company closed";
             } catch (const std::exception& e) {
                 ui::showFailure(e);
             }
         },
         true, true, true},
    };
    main.findChild<QAction*>(QStringLiteral("mnuConfirmExit"))->setChecked(false);
    AskingWindow behind;
    ui::registerWindow(&behind, QStringLiteral("frmBehind"));
    behind.show();
    QWidget elsewhere; // where the user is when the program's exit is asked
    const QList<Window> windows = linesWindows();
    for (const auto& r : refused) {
        const auto win = std::find_if(windows.begin(), windows.end(), [&](const Window& w) { return QLatin1String(w.name) == r.window; });
        ASSERT_NE(win, windows.end()) << r.window;
        for (const auto& way : ways) {
            SCOPED_TRACE(QStringLiteral("%1, '%2' left by %3").arg(r.window, r.text, way.way).toStdString());
            ScriptedPrompt prompt;
            prompt.answerAnyWith(ui::OK);
            QPointer<QWidget> w = win->open();
            auto* grid = w->findChild<LineGrid*>();
            ASSERT_NE(grid, nullptr);
            ASSERT_EQ(grid->rowCount(), 1);
            grid->setFocus();
            press(Qt::Key_PageDown);
            settle();
            ASSERT_EQ(grid->rowCount(), 2);
            const QStringList lines = shownLines(grid);
            const QRect cell = grid->visualRect(grid->model()->index(1, win->typed));
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
            settle();
            const QPointer<QLineEdit> editor = qobject_cast<QLineEdit*>(focused());
            ASSERT_TRUE(editor && grid->viewport()->isAncestorOf(editor)) << "the cell's editor";
            QTest::keyClicks(editor, r.text);
            ASSERT_EQ(editor->text(), r.text);

            if (way.minimized) {
                w->showMinimized();
                ASSERT_TRUE(w->isMinimized());
            }
            if (way.fromMain) {
                elsewhere.show();
                elsewhere.activateWindow();
                ASSERT_TRUE(QTest::qWaitForWindowActive(&elsewhere));
            }
            way.leave(w);
            settle();
            ASSERT_TRUE(w && w->isVisible()) << "the window stays";
            if (way.switching) {
                EXPECT_FALSE(behind.isVisible()) << "the window behind it asked and closed";
                behind.show();
            } else {
                EXPECT_TRUE(behind.isVisible()) << "the window behind it stays";
            }
            if (way.fromMain) {
                EXPECT_TRUE(QTest::qWaitForWindowActive(w)) << "the window that refused is made active";
                EXPECT_EQ(QApplication::activeWindow(), w.data());
                EXPECT_FALSE(w->isMinimized()) << "restored";
                elsewhere.hide();
            }
            if (!editor) {
                ADD_FAILURE() << "the cell's editor closed";
                closeWindow(w);
                continue;
            }
            const QStringList said = way.switching ? QStringList{r.refusal, QStringLiteral("Post the documents listed?"),
                                                                 QStringLiteral("All forms must be closed before changing to another company")}
                                                   : QStringList{r.refusal};
            EXPECT_EQ(prompt.seenTexts().join(" / ").toStdString(), said.join(" / ").toStdString()) << "what the user was told";
            EXPECT_EQ(std::pair(grid->currentRow(), grid->currentColumn()), std::pair(1, win->typed)) << "the user on the cell";
            EXPECT_EQ(focused(), editor.data()) << "in its editor";
            EXPECT_EQ(editor->text().toStdString(), r.text.toStdString()) << "the text as typed";
            EXPECT_EQ(shownLines(grid).join(u'/').toStdString(), lines.join(u'/').toStdString()) << "the document as it was";

            // Esc gives the typing up.
            press(Qt::Key_Escape);
            settle();
            ASSERT_TRUE(w && w->isVisible());
            EXPECT_TRUE(!editor || !editor->isVisible()) << "the editor closed";
            EXPECT_EQ(shownLines(grid).join(u'/').toStdString(), lines.join(u'/').toStdString());
            EXPECT_EQ(prompt.seenTexts().size(), said.size()) << "Esc asks nothing";
            closeWindow(w);
        }
    }
}

// A period out of range typed into an entry window's header, new document
// or stored, is refused by OK, clicked or by its Alt+O, in one message: the
// window stays with the user on the period as typed, and nothing is stored.
TEST_P(EntryWindowEscapeTest, APeriodOutOfRangeIsRefusedOnceAtOK)
{
    shell::TfrmKT7 main;
    const QList<EditVisits> windows = editVisits(main);
    const QString range = QStringLiteral("%1 is not a valid value for field 'Period'. The allowed range is 1 to 12");
    const QString payment = QStringLiteral("'%1' is not a valid period");
    const struct {
        const char* window; // as editVisits() names it
        const char* table;  // where OK stores it
        const char* id;
        QString refusal; // %1: the period typed
        bool stored = false;
    } cases[] = {
        {"journal voucher", "JV", "JVID", range},
        {"AP invoice", "APInv", "APInvoiceID", range},
        {"receipt", "IReceipt", "ReceiptID", range},
        {"adjustment", "IAdjust", "AdjustmentID", range},
        {"AR invoice", "ARInv", "ARInvoiceID", range},
        {"AP cheque", "APCheq", "ChequeID", range},
        {"AP cheque", "APCheq", "ChequeID", range, true},
        {"AR payment", "ARPmt", "PaymentID", payment},
    };
    for (const auto& c : cases) {
        const auto win = std::find_if(windows.begin(), windows.end(), [&](const EditVisits& v) { return QLatin1String(v.name) == c.window; });
        ASSERT_NE(win, windows.end()) << c.window;
        // Every row's period, in order: a row added or a period changed shows.
        const auto stored = [&] {
            db::Query q(db());
            q.lines() << QStringLiteral(R"(SELECT "GLPeriod" FROM "%1" ORDER BY "%2")").arg(QLatin1String(c.table), QLatin1String(c.id));
            QStringList periods;
            for (q.open(); q.next();) periods << q.value(0).toString();
            return periods.join(u',');
        };
        std::function<QWidget*()> open = win->open;
        if (c.stored) {
            // A cheque saved through its window, opened again from the table.
            QPointer<QWidget> first = win->open();
            {
                ScriptedPrompt saving;
                QTest::mouseClick(first->findChild<QPushButton*>(QStringLiteral("btnOK")), Qt::LeftButton);
                settle();
                ASSERT_TRUE(saving.seen().isEmpty()) << saving.seenTexts().join(" / ").toStdString();
            }
            ASSERT_TRUE(!first || !first->isVisible()) << "saved";
            closeWindow(first);
            const int id = newest(db(), QString::fromLatin1(c.table), QString::fromLatin1(c.id), QString::fromLatin1(c.id)).toInt();
            ASSERT_GT(id, 0);
            open = [id] {
                auto* w = new payables::TfrmAPCheque;
                EXPECT_TRUE(w->locateCheque(id));
                return shown(w);
            };
        }
        for (const char* typed : {"13", "0"})
            for (const bool altO : {false, true}) {
                SCOPED_TRACE(QStringLiteral("%1%2, '%3', %4")
                                 .arg(c.window, c.stored ? " (stored)" : "", typed, altO ? "Alt+O" : "OK")
                                 .toStdString());
                const QString before = stored();
                QPointer<QWidget> w = open();
                auto* period = w->findChild<QLineEdit*>(QStringLiteral("editGLPeriod"));
                if (!period) period = w->findChild<QLineEdit*>(QStringLiteral("editPeriod"));
                ASSERT_NE(period, nullptr);
                {
                    ScriptedPrompt typing; // a window may refuse the period as it is typed
                    typing.answerAnyWith(ui::OK);
                    period->setFocus();
                    period->selectAll();
                    QTest::keyClicks(period, typed);
                    settle();
                }
                w->activateWindow();
                ASSERT_TRUE(QTest::qWaitForWindowActive(w));
                ASSERT_TRUE(period->hasFocus());
                ScriptedPrompt prompt;
                prompt.answerAnyWith(ui::OK);
                // Alt+O goes through the shortcut map, as typed, and clicks OK once its press has shown.
                if (altO) QTest::keyClick(w->windowHandle(), Qt::Key_O, Qt::AltModifier);
                else QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("btnOK")), Qt::LeftButton);
                EXPECT_TRUE(QTest::qWaitFor([&] { return !prompt.seen().isEmpty(); }, 10000)) << "refused";
                settle();
                EXPECT_EQ(prompt.seenTexts().join(" / ").toStdString(), c.refusal.arg(QLatin1String(typed)).toStdString()) << "one message";
                ASSERT_TRUE(w && w->isVisible()) << "the window stays";
                EXPECT_EQ(QApplication::focusWidget(), period) << "the user on the period";
                EXPECT_EQ(period->text().toStdString(), std::string(typed)) << "as typed";
                EXPECT_EQ(stored().toStdString(), before.toStdString()) << "nothing stored";
                closeWindow(w);
            }
    }
}

// A period out of range is the AP cheque's own field rule: refused when the
// box is left, once, the text kept; the cheque's model refuses it too.
TEST_P(EntryWindowEscapeTest, TheChequePeriodIsRefusedWhenLeft)
{
    shell::TfrmKT7 main;
    const QList<EditVisits> windows = editVisits(main);
    const auto win = std::find_if(windows.begin(), windows.end(), [](const EditVisits& v) { return QLatin1String(v.name) == "AP cheque"; });
    ASSERT_NE(win, windows.end());
    for (const char* typed : {"13", "0", "99"}) {
        SCOPED_TRACE(typed);
        QPointer<QWidget> w = win->open();
        auto* period = w->findChild<QLineEdit*>(QStringLiteral("editGLPeriod"));
        ASSERT_NE(period, nullptr);
        period->setFocus();
        period->selectAll();
        QTest::keyClicks(period, typed);
        ScriptedPrompt prompt;
        prompt.answerAnyWith(ui::OK);
        press(Qt::Key_Tab);
        settle();
        EXPECT_EQ(prompt.seenTexts().join(" / ").toStdString(),
                  QStringLiteral("%1 is not a valid value for field 'Period'. The allowed range is 1 to 12").arg(typed).toStdString());
        EXPECT_EQ(QApplication::focusWidget(), period);
        EXPECT_EQ(period->text().toStdString(), std::string(typed));
        auto& cheque = static_cast<payables::TfrmAPCheque*>(w.data())->entry();
        EXPECT_NE(cheque.header().glPeriod, std::optional<int>(QString::fromLatin1(typed).toInt())) << "not taken";
        EXPECT_TRUE(cheque.setPeriod(QString::fromLatin1(typed).toInt(), cheque.header().glYear).refused());
        closeWindow(w);
    }
}

// Esc after a line was dropped, and in a line stored beside others, undoes
// the current line's change only: a line left is stored and never removed.
TEST_P(EntryWindowEscapeTest, EscapeNeverRemovesAStoredLine)
{
    shell::TfrmKT7 main;
    // Line 2 (new, current) made complete, as the user would choose its account or item.
    const auto complete = [this](const Window& win, QWidget* w, LineGrid* grid) {
        const QString name = win.name;
        if (name == "journal voucher") {
            auto* f = static_cast<ledger::TfrmJV*>(w);
            f->entry().setAmount(1, Money::fromUnits(70000));
            f->entry().setAccount(1, account_);
            f->fillGrid();
        } else if (name == "AP invoice") {
            auto* f = static_cast<payables::TfrmAPInvoice*>(w);
            f->entry().setAmount(1, Money::fromUnits(70000));
            f->entry().setAccount(1, account_);
            f->fillGrid();
        } else if (name == "receipt" || name == "adjustment") {
            auto* f = static_cast<inventory::StockEntryForm*>(w);
            f->entry().setQuantity(1, 1);
            f->entry().setItem(1, item_);
            if (name == "receipt") f->entry().setUnitCost(1, Money::fromUnits(50000));
            f->fillGrid();
        } else if (name == "AR invoice") {
            auto* f = static_cast<receivables::TfrmARInvoice*>(w);
            f->entry().setQuantity(1, 1);
            f->entry().setItem(1, item_);
            f->fillGrid();
        } else {
            win.fill(w, grid); // a payment line: its invoice chosen
        }
    };
    for (const Window& win : linesWindows()) {
        SCOPED_TRACE(win.name);
        ScriptedPrompt prompt;
        prompt.answerAnyWith(ui::OK);
        QPointer<QWidget> w = win.open();
        LineGrid* grid = clickOntoTheLine(w, win.typed);
        ASSERT_NE(grid, nullptr) << "a lines grid of one line";
        const QStringList one = shownLines(grid);

        // A new line dropped by Esc, then the line above changed: Esc gives it back.
        press(Qt::Key_PageDown);
        ASSERT_EQ(grid->rowCount(), 2);
        win.fill(w, grid);
        escapeInGrid(grid);
        ASSERT_EQ(shownLines(grid), one) << "the new line went";
        clickAndType(grid, 0, win.typed, QStringLiteral("5"));
        ASSERT_NE(shownLines(grid), one) << "line 1 changed";
        escapeInGrid(grid);
        EXPECT_EQ(shownLines(grid).join(u'/').toStdString(), one.join(u'/').toStdString()) << "line 1 is back, not gone";

        // Two stored lines, the second changed: Esc gives it back.
        press(Qt::Key_PageDown);
        ASSERT_EQ(grid->rowCount(), 2);
        complete(win, w, grid);
        grid->setFocus();
        press(Qt::Key_Up); // line 2 is left: stored
        settle();
        ASSERT_EQ(grid->rowCount(), 2);
        ASSERT_EQ(grid->currentRow(), 0) << prompt.seenTexts().join(" / ").toStdString();
        const QStringList two = shownLines(grid);
        clickAndType(grid, 1, win.typed, QStringLiteral("5"));
        ASSERT_NE(shownLines(grid), two) << "line 2 changed";
        escapeInGrid(grid);
        EXPECT_EQ(shownLines(grid).join(u'/').toStdString(), two.join(u'/').toStdString()) << "line 2 is back, not gone";
        EXPECT_EQ(grid->currentRow(), 1);
        EXPECT_TRUE(w && w->isVisible());
        closeWindow(w);
    }
}

// The financial statement layout editor's lines grid and accounts grid
// follow the same line rule: Esc undoes the current row's pending change.
TEST_P(EntryWindowEscapeTest, EscapeInTheLayoutEditorsGridsUndoesTheCurrentRowOnly)
{
    shell::TfrmKT7 main;
    ScriptedPrompt prompt; // nothing is asked
    ledger::FStmtLayout made;
    made.stmtId = ledger::newStatementId(db());
    made.columnFormat = QStringLiteral("Balance: Simple");
    made.autoCreate(false, ledger::readChart(db()));
    int detail = -1;
    for (int i = 0; i < made.lines.size() && detail < 0; ++i)
        if (ledger::isDetailLineType(made.lines[i].type) && !made.rangesOf(made.lines[i].seq).isEmpty()) detail = i;
    ASSERT_GE(detail, 1) << "a detail line with its range";
    ASSERT_TRUE(made.addRange(made.lines[detail].seq, QStringLiteral("9999"), {}).allowed()); // and a second one
    made.save(db());
    const ledger::FStmtLayout stored = *ledger::FStmtLayout::load(db(), made.stmtId);

    ledger::TfrmFinancialStmt ed(db(), made.stmtId);
    ed.setAttribute(Qt::WA_DeleteOnClose, false);
    shown(&ed);
    const auto click = [](QTableWidget* grid, int row, int column) {
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(row, column)).center());
    };
    // Typed into the current cell and handed over by Tab, as the user does.
    const auto typeAndTab = [](const QString& text) {
        for (QChar c : text) QTest::keyClick(focused(), c.toLatin1());
        press(Qt::Key_Tab);
    };
    // The lines and ranges as text.
    const auto text = [](const ledger::FStmtLayout& l) {
        QStringList out;
        for (const ledger::FStmtLine& line : l.lines) out << QStringLiteral("%1 %2 (%3)").arg(line.seq).arg(line.heading, line.type);
        for (const ledger::FStmtRange& r : l.ranges) out << QStringLiteral("%1: %2-%3").arg(r.seq).arg(r.from, r.to);
        return out.join(u'/').toStdString();
    };
    // Esc as the user presses it until the grid has it: an open cell editor takes the first.
    const auto escapeIn = [](QTableWidget* grid) {
        if (focused() != grid) press(Qt::Key_Escape);
        ASSERT_EQ(focused(), grid) << "the cell editor closed";
        press(Qt::Key_Escape);
    };
    const auto same = [&](const char* step) {
        EXPECT_EQ(text(ed.layout()), text(stored)) << step;
        EXPECT_TRUE(ed.isVisible()) << step;
    };

    // The lines grid.
    click(ed.DBGrid1, 0, 0);
    press(Qt::Key_Insert, Qt::ControlModifier);
    ASSERT_EQ(ed.layout().lines.size(), stored.lines.size() + 1);
    typeAndTab(QStringLiteral("Notes"));
    press(Qt::Key_Escape); // the type's pick list open on Tab takes the first
    press(Qt::Key_Escape);
    same("a new line");
    const int last = int(stored.lines.size()) - 1;
    EXPECT_EQ(ed.currentLine(), last);
    click(ed.DBGrid1, last, 0);
    typeAndTab(QStringLiteral("K"));
    ASSERT_EQ(ed.layout().lines[last].heading, "K");
    escapeIn(ed.DBGrid1);
    same("a new line dropped, then the line above changed");
    click(ed.DBGrid1, 1, 0);
    typeAndTab(QStringLiteral("K"));
    ASSERT_EQ(ed.layout().lines[1].heading, "K");
    escapeIn(ed.DBGrid1);
    same("two stored lines, the second changed");

    // The accounts grid of a detail line; a To chosen through the lookup lands in its cell.
    click(ed.DBGrid1, detail, 0);
    ASSERT_TRUE(ed.gridAccounts->isVisible());
    const int ranges = ed.gridAccounts->rowCount();
    click(ed.gridAccounts, 0, 0);
    press(Qt::Key_Insert, Qt::ControlModifier);
    ASSERT_EQ(ed.gridAccounts->rowCount(), ranges + 1);
    ed.gridAccounts->item(ranges, 1)->setText(stored.ranges.first().from);
    escapeIn(ed.gridAccounts);
    EXPECT_EQ(ed.gridAccounts->rowCount(), ranges);
    same("a new range");
    EXPECT_EQ(ed.gridAccounts->currentRow(), ranges - 1);
    // A range changed is kept in its row until the user leaves it.
    const QString lastTo = ed.gridAccounts->item(ranges - 1, 1)->text();
    ed.gridAccounts->item(ranges - 1, 1)->setText(QStringLiteral("ZZZZ"));
    escapeIn(ed.gridAccounts);
    EXPECT_EQ(ed.gridAccounts->item(ranges - 1, 1)->text(), lastTo);
    same("a new range dropped, then the range above changed");
    click(ed.gridAccounts, 1, 1);
    const QString secondTo = ed.gridAccounts->item(1, 1)->text();
    ed.gridAccounts->item(1, 1)->setText(QStringLiteral("ZZZZ"));
    escapeIn(ed.gridAccounts);
    EXPECT_EQ(ed.gridAccounts->item(1, 1)->text(), secondTo);
    same("two stored ranges, the second changed");
    EXPECT_TRUE(prompt.seenTexts().isEmpty()) << prompt.seenTexts().join(" / ").toStdString();
    ed.btnCancelClick();
}

TEST_P(EntryWindowEscapeTest, EscapeInTheHeaderKeepsTheWindowAndItsDocument)
{
    shell::TfrmKT7 main;
    QList<Window> windows = linesWindows();
    windows.append({"GL budget entry",
                    [this] {
                        auto* w = new ledger::TfrmGLBudgetAccount(db());
                        w->newBudget(account_);
                        return shown(w);
                    },
                    0,
                    QStringLiteral("editGLAccount"),
                    {},
                    {},
                    {}});
    for (const Window& win : windows) {
        SCOPED_TRACE(win.name);
        ScriptedPrompt prompt; // nothing is asked
        QPointer<QWidget> w = win.open();
        QWidget* rest = w->findChild<LineGrid*>();
        if (!rest) rest = w->findChild<QWidget*>(QStringLiteral("editOpeningBal"));
        ASSERT_NE(rest, nullptr);
        rest->setFocus();
        settle();
        const QStringList header = shownHeader(w);
        const QStringList lines = w->findChild<LineGrid*>() ? shownLines(w->findChild<LineGrid*>()) : QStringList();

        // The number edit shows the document's number again.
        if (!win.numberEdit.isEmpty()) {
            auto* edit = w->findChild<QLineEdit*>(win.numberEdit);
            ASSERT_NE(edit, nullptr);
            const QString number = edit->text();
            edit->setFocus();
            edit->setText(QStringLiteral("zz"));
            press(Qt::Key_Escape);
            ASSERT_TRUE(w && w->isVisible());
            EXPECT_EQ(edit->text(), number);
        }
        // A plain edit gets back the text it showed.
        if (auto* edit = w->findChild<QLineEdit*>(QStringLiteral("editDescription")); edit && edit->isEnabled() && !edit->isReadOnly()) {
            const QString shownText = edit->text();
            edit->setFocus();
            edit->end(false);
            QTest::keyClicks(edit, QStringLiteral(" typed"));
            ASSERT_NE(edit->text(), shownText);
            press(Qt::Key_Escape);
            ASSERT_TRUE(w && w->isVisible());
            EXPECT_EQ(edit->text().toStdString(), shownText.toStdString());
        }
        // No header control's Escape closes the window.
        for (QWidget* c : w->findChildren<QWidget*>()) {
            if (c->focusPolicy() == Qt::NoFocus || !c->isVisible() || !c->isEnabled() || c == rest || rest->isAncestorOf(c)) continue;
            c->setFocus();
            if (focused() != c) continue;
            press(Qt::Key_Escape);
            ASSERT_TRUE(w && w->isVisible()) << c->objectName().toStdString();
        }
        rest->setFocus();
        settle();
        EXPECT_EQ(shownHeader(w).join(u'/').toStdString(), header.join(u'/').toStdString());
        if (auto* grid = w->findChild<LineGrid*>()) {
            EXPECT_EQ(shownLines(grid).join(u'/').toStdString(), lines.join(u'/').toStdString());
        }
        EXPECT_TRUE(prompt.seenTexts().isEmpty()) << prompt.seenTexts().join(" / ").toStdString();
        closeWindow(w);
    }
}

TEST_P(EntryWindowEscapeTest, EscapeInAnEditKeepsWhatAnEarlierVisitTyped)
{
    shell::TfrmKT7 main;
    for (const EditVisits& c : editVisits(main)) {
        SCOPED_TRACE(c.name);
        ScriptedPrompt prompt;
        prompt.answerAnyWith(ui::OK);
        QPointer<QWidget> w = c.open();
        auto* edit = w->findChild<QLineEdit*>(c.edit);
        ASSERT_NE(edit, nullptr);
        ASSERT_TRUE(edit->isVisible() && edit->isEnabled() && !edit->isReadOnly());

        // First visit: the user's text over what the edit shows, then Tab.
        QTest::mouseClick(edit, Qt::LeftButton);
        ASSERT_EQ(focused(), edit);
        edit->selectAll();
        QTest::keyClicks(edit, c.first);
        press(Qt::Key_Tab);
        settle();
        ASSERT_NE(focused(), edit) << "the edit was left";
        ASSERT_EQ(edit->text(), c.first);

        // Second visit: a click back into it, more typed key by key, Esc.
        QTest::mouseClick(edit, Qt::LeftButton);
        ASSERT_EQ(focused(), edit);
        edit->end(false);
        QTest::keyClicks(edit, c.more);
        ASSERT_EQ(edit->text(), c.first + c.more);
        press(Qt::Key_Escape);
        ASSERT_TRUE(w && w->isVisible()) << "Esc closed the window";
        EXPECT_EQ(edit->text().toStdString(), c.first.toStdString());
        EXPECT_EQ(focused(), edit);
        // Esc again takes nothing more back.
        press(Qt::Key_Escape);
        ASSERT_TRUE(w && w->isVisible()) << "Esc closed the window";
        EXPECT_EQ(edit->text().toStdString(), c.first.toStdString());
        EXPECT_TRUE(prompt.seenTexts().isEmpty()) << "Esc asks nothing: " << prompt.seenTexts().join(" / ").toStdString();

        // OK stores the first visit's text.
        QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("btnOK")), Qt::LeftButton);
        settle();
        EXPECT_TRUE(!w || !w->isVisible()) << "OK closes: " << prompt.seenTexts().join(" / ").toStdString();
        EXPECT_EQ(c.stored().toStdString(), c.first.toStdString());
        closeWindow(w);
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, EntryWindowEscapeTest, ::testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL),
                         [](const auto& info) { return info.param == db::Engine::SQLite ? "SQLite" : "PostgreSQL"; });

} // namespace
} // namespace kt7::test

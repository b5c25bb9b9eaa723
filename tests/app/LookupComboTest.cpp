// Lookup combos offer what their table holds when they are opened or typed
// into: a row added while the window is open (through the list its "..."
// button opens, or any other window) is offered and taken without reopening
// the window, and a renamed row shows its new name while staying chosen,
// nothing changed or marked changed by the refill. On both engines.
#include "support/WindowSteps.h"
#include "support/FixtureRows.h"
#include "support/LookupChoice.h"
#include "support/MasterRows.h"
#include "support/ScriptedPrompt.h"

#include "inventory/InvReceiptForm.h"
#include "inventory/InvReportsForm.h"
#include "inventory/ItemForm.h"
#include "inventory/ItemTypesForm.h"
#include "ledger/AccountNumberEdit.h"
#include "ledger/BankForm.h"
#include "ledger/GLHistoryFilterForm.h"
#include "payables/APChequeEntry.h"
#include "payables/APChequeForm.h"
#include "payables/APInvoicesFilterForm.h"
#include "payables/APReportsForm.h"
#include "payables/VendorForm.h"
#include "payables/VendorTypesForm.h"
#include "platform/db/Query.h"
#include "platform/ui/WindowRegistry.h"
#include "receivables/CustomerForm.h"
#include "sales/SalesHistoryFilterForm.h"
#include "sales/SalesReportsForm.h"
#include "shell/KT7Form.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

namespace kt7::test {
namespace {

// How the user opens a combo's list or chooses in it.
enum class Opening { Click, AltDown, Letters };

const char* openingName(Opening how)
{
    return how == Opening::Click ? "a click" : how == Opening::AltDown ? "Alt+Down" : "typed letters";
}

// The user works in another window for a moment, then comes back: the combo
// loses the focus as it does when the "..." list or any other window is used.
void leaveAndComeBack(QWidget* window)
{
    QWidget other;
    activate(&other);
    other.close();
    activate(window);
}

// Opens the combo's list the way given and returns the texts it offers.
QStringList openList(ui::LookupCombo* combo, Opening how)
{
    bringForward(combo);
    combo->setFocus();
    if (how == Opening::AltDown) QTest::keyClick(combo, Qt::Key_Down, Qt::AltModifier);
    else QTest::mouseClick(combo, Qt::LeftButton);
    if (combo->offersNothing()) return {}; // an empty combo opens no list
    if (!QTest::qWaitFor([combo] { return combo->popupShown(); })) return {QStringLiteral("<the list did not open>")};
    return shownRows(combo);
}

void closeList(ui::LookupCombo* combo)
{
    if (!combo->popupShown()) return;
    QTest::keyClick(boxOf(combo)->view(), Qt::Key_Escape);
    QTRY_VERIFY(!combo->popupShown());
}

// Chooses `text` the way given: from the opened list (the row made current,
// then Enter), or by typing it into the closed combo, then Tab.
void choose(ui::LookupCombo* combo, const QString& text, Opening how)
{
    if (how == Opening::Letters) {
        bringForward(combo);
        combo->setFocus();
        QTest::keyClicks(combo, text);
        QTest::keyClick(combo, Qt::Key_Tab);
        return;
    }
    const QStringList offered = openList(combo, how);
    const int row = int(offered.indexOf(text));
    ASSERT_GE(row, 0) << text.toStdString() << " not offered; offered: " << offered.join(", ").toStdString();
    QComboBox* box = boxOf(combo);
    box->view()->setCurrentIndex(box->model()->index(row, box->modelColumn(), box->rootModelIndex()));
    QTest::keyClick(box->view(), Qt::Key_Return);
    QTRY_VERIFY(!combo->popupShown());
}

void rename(db::Database& db, const QString& table, const QString& key, int id, const QString& field, const QString& name)
{
    db::Query q(db);
    q.lines() << QStringLiteral(R"(UPDATE "%1" SET "%2" = :name WHERE "%3" = :id)").arg(table, field, key);
    q.bind(QStringLiteral("name"), name);
    q.bind(QStringLiteral("id"), id);
    q.exec();
}

QPushButton* button(QWidget* window, const char* name) { return window->findChild<QPushButton*>(QString::fromLatin1(name)); }

// A type added through the list the "..." button beside the combo opens: New,
// its name, OK, the list closed.
int addTypeThroughList(QToolButton* dots, const QString& name)
{
    QWidget* form = dots->window();
    QTest::mouseClick(dots, Qt::LeftButton);
    QWidget* list = nullptr;
    (void)QTest::qWaitFor([&] { return (list = QApplication::activeWindow()) != form; });
    EXPECT_TRUE(list && button(list, "btnNew")) << "the list did not open";
    if (!list || !button(list, "btnNew")) return 0;
    QTest::mouseClick(button(list, "btnNew"), Qt::LeftButton);
    QWidget* typeForm = nullptr;
    (void)QTest::qWaitFor([&] { return (typeForm = QApplication::activeWindow()) != list; });
    auto* edit = typeForm ? typeForm->findChild<QLineEdit*>(QStringLiteral("editTypeName")) : nullptr;
    EXPECT_TRUE(edit);
    if (!edit) return 0;
    QTest::keyClicks(edit, name);
    QTest::mouseClick(button(typeForm, "btnOK"), Qt::LeftButton);
    list->close();
    return 1;
}

class LookupComboTest : public MasterEngineTest {
protected:
    void TearDown() override
    {
        for (QWidget* w : QApplication::topLevelWidgets()) w->close();
        MasterEngineTest::TearDown();
    }
};

// A new company holds no item type and no vendor type: the form's combo is
// empty when it is built, and offers the type added through its "..." list
// when it is opened, each way the user opens it.
TEST_P(LookupComboTest, ATypeAddedThroughTheDotsListIsOfferedByTheOpenForm)
{
    const int sales = writeAccount(db(), "4000", "Sales", 3);
    const int cogs = writeAccount(db(), "5000", "Cost of sales", 4);
    const int stock = writeAccount(db(), "1200", "Inventory", 1);
    addCurrency(db(), "Dollar");
    shell::TfrmKT7 main; // the rights check asks the main window
    for (Opening how : {Opening::Click, Opening::AltDown, Opening::Letters}) {
        SCOPED_TRACE(openingName(how));
        db().emptyTable("Item");
        db().emptyTable("ItemType");
        ScriptedPrompt prompt;
        QPointer<inventory::TfrmItem> item = new inventory::TfrmItem;
        item->newItem();
        activate(item);
        item->editItemNo->clear();
        QTest::keyClicks(item->editItemNo, "A-1");
        QTest::keyClicks(item->editItemDescription, "Anchor");
        for (ledger::AccountNumberEdit* account : item->findChildren<ledger::AccountNumberEdit*>()) {
            const QString name = account->edit->objectName();
            account->edit->setText(name.contains("Sales") ? "4000" : name.contains("COGS") ? "5000" : "1200");
            account->editExit();
        }
        EXPECT_EQ(openList(item->cboItemType, Opening::Click), QStringList()) << "no type yet";
        closeList(item->cboItemType);

        ASSERT_EQ(addTypeThroughList(item->btnItemType, "Stock goods"), 1);
        ASSERT_EQ(rowCount(db(), "ItemType"), 1);
        activate(item);
        choose(item->cboItemType, "Stock goods", how);
        EXPECT_EQ(item->cboItemType->currentText(), "Stock goods");
        QTest::mouseClick(button(item, "btnOK"), Qt::LeftButton);
        EXPECT_EQ(prompt.seenTexts(), QStringList()) << "OK took the item";
        EXPECT_EQ(valueOf(db(), "Item", "ItemNo", "A-1", "ItemTypeID"), valueOf(db(), "ItemType", "TypeName", "Stock goods", "ItemTypeID"));
        EXPECT_EQ(valueOf(db(), "Item", "ItemNo", "A-1", "SalesGLAccountID").toInt(), sales);
        EXPECT_EQ(valueOf(db(), "Item", "ItemNo", "A-1", "COGSGLAccountID").toInt(), cogs);
        EXPECT_EQ(valueOf(db(), "Item", "ItemNo", "A-1", "InventoryGLAccountID").toInt(), stock);
        delete item;

        db().emptyTable("Vendor");
        db().emptyTable("VendType");
        QPointer<payables::TfrmVendor> vendor = new payables::TfrmVendor;
        vendor->newVendor();
        activate(vendor);
        QTest::keyClicks(vendor->findChild<QLineEdit*>("editVendorName"), "Bolt Supply");
        vendor->findChild<QTabWidget*>("PageControl1")->setCurrentIndex(1);
        choose(vendor->findChild<ui::LookupCombo*>("cboCurrency"), "Dollar", Opening::Letters);
        ASSERT_EQ(addTypeThroughList(vendor->btnVendorType, "Wholesale"), 1);
        activate(vendor);
        choose(vendor->cboVendorType, "Wholesale", how);
        QTest::mouseClick(button(vendor, "btnOK"), Qt::LeftButton);
        EXPECT_EQ(prompt.seenTexts(), QStringList()) << "OK took the vendor";
        EXPECT_EQ(valueOf(db(), "Vendor", "VendorName", "Bolt Supply", "VendorTypeID"),
                  valueOf(db(), "VendType", "TypeName", "Wholesale", "VendorTypeID"));
        delete vendor;
    }
}

// A combo over a table in one of each kind of window: how the window opens,
// its combo, the table the combo is over, how the user opens the combo, and
// the ID the window then holds (what its OK, filter or report takes).
struct LookupCase {
    const char* name;
    std::function<QWidget*()> open;
    std::function<ui::LookupCombo*(QWidget*)> combo;
    const char* table;
    const char* key;
    const char* nameField;
    Opening how;
    std::function<int(QWidget*)> held;
};

template <class W>
W* as(QWidget* w)
{
    return static_cast<W*>(w);
}

// A new window of kind W, started on a new record or document by `start`.
template <class W, class R>
std::function<QWidget*()> opened(R (W::*start)())
{
    return [start] {
        auto* w = new W;
        (w->*start)();
        return w;
    };
}

QList<LookupCase> lookupCases(db::Database& db)
{
    return {
        {"customer form's customer type",
         opened(&receivables::TfrmCustomer::newCustomer),
         [](QWidget* w) { return w->findChild<ui::LookupCombo*>("cboCustomerType"); }, "CusType", "CustomerTypeID", "TypeName", Opening::Letters,
         [](QWidget* w) { return as<receivables::TfrmCustomer>(w)->table().asInteger("CustomerTypeID"); }},
        {"customer form's first tax",
         opened(&receivables::TfrmCustomer::newCustomer),
         [](QWidget* w) { return w->findChild<ui::LookupCombo*>("cboTax1"); }, "Tax", "TaxID", "TaxName", Opening::AltDown,
         [](QWidget* w) { return as<receivables::TfrmCustomer>(w)->table().asInteger("Tax1ID"); }},
        {"item form's subaccount",
         opened(&inventory::TfrmItem::newItem),
         [](QWidget* w) { return w->findChild<ui::LookupCombo*>("cboSalesSubAccount1"); }, "GLAcSub1", "SubAccountID", "SubAccountName",
         Opening::Click, [](QWidget* w) { return as<inventory::TfrmItem>(w)->table().asInteger("SalesSubAccount1ID"); }},
        {"item form's account name beside its number",
         opened(&inventory::TfrmItem::newItem),
         [](QWidget* w) { return w->findChild<ui::LookupCombo*>("cboSalesGLAccount"); }, "GLAccnt", "GLAccountID", "AccountName",
         Opening::AltDown, [](QWidget* w) { return as<inventory::TfrmItem>(w)->table().asInteger("SalesGLAccountID"); }},
        {"bank form's currency",
         opened(&ledger::TfrmBank::newBank),
         [](QWidget* w) { return w->findChild<ui::LookupCombo*>("cboCurrency"); }, "Currency", "CurrencyID", "CurrencyName", Opening::Click,
         [](QWidget* w) { return as<ledger::TfrmBank>(w)->table().asInteger("CurrencyID"); }},
        {"stock receipt's warehouse",
         [&db] {
             auto* f = new inventory::TfrmInvReceipt(db);
             f->newDocument();
             return f;
         },
         [](QWidget* w) { return as<inventory::TfrmInvReceipt>(w)->cboWarehouse; }, "Warehse", "WarehouseID", "WarehouseName",
         Opening::AltDown, [](QWidget* w) { return as<inventory::TfrmInvReceipt>(w)->entry().header().warehouseId; }},
        {"AP cheque's bank",
         opened(&payables::TfrmAPCheque::startNew),
         [](QWidget* w) { return w->findChild<ui::LookupCombo*>("cboBank"); }, "Bank", "BankID", "BankName", Opening::Click,
         [](QWidget* w) { return as<payables::TfrmAPCheque>(w)->entry().header().bankId.value_or(0); }},
        {"AP reports wizard's vendor", [] { return new payables::TfrmAPReports; },
         [](QWidget* w) { return as<payables::TfrmAPReports>(w)->cboVendor; }, "Vendor", "VendorID", "VendorName", Opening::AltDown,
         [](QWidget* w) { return as<payables::TfrmAPReports>(w)->GetVendorID(); }},
        {"inventory reports wizard's item type", [] { return new inventory::TfrmInvReports; },
         [](QWidget* w) { return w->findChild<ui::LookupCombo*>("cboItemType"); }, "ItemType", "ItemTypeID", "TypeName", Opening::Letters,
         [](QWidget* w) { return as<inventory::TfrmInvReports>(w)->GetItemTypeID(); }},
        {"AP invoices filter's vendor", [] { return payables::TfrmAPInvoicesFilter::instance(); },
         [](QWidget* w) { return as<payables::TfrmAPInvoicesFilter>(w)->cboVendor; }, "Vendor", "VendorID", "VendorName", Opening::Letters,
         [](QWidget* w) { return as<payables::TfrmAPInvoicesFilter>(w)->GetVendorID(); }},
        {"GL history filter's account name", [] { return ledger::TfrmGLHistoryFilter::instance(); },
         [](QWidget* w) { return as<ledger::TfrmGLHistoryFilter>(w)->cboGLAccount; }, "GLAccnt", "GLAccountID", "AccountName",
         Opening::Click, [](QWidget* w) { return as<ledger::TfrmGLHistoryFilter>(w)->GetGLAccountID(); }},
        {"sales history filter's customer", [] { return sales::TfrmSalesHistoryFilter::instance(); },
         [](QWidget* w) { return as<sales::TfrmSalesHistoryFilter>(w)->cboCustomer; }, "Customer", "CustomerID", "CustomerName",
         Opening::AltDown, [](QWidget* w) { return as<sales::TfrmSalesHistoryFilter>(w)->GetCustomerID(); }},
        {"sales history filter's item type", [] { return sales::TfrmSalesHistoryFilter::instance(); },
         [](QWidget* w) { return as<sales::TfrmSalesHistoryFilter>(w)->cboItemType; }, "ItemType", "ItemTypeID", "TypeName",
         Opening::Letters, [](QWidget* w) { return as<sales::TfrmSalesHistoryFilter>(w)->GetItemTypeID(); }},
        {"sales reports wizard's salesman", [] { return new sales::TfrmSalesReports; },
         [](QWidget* w) { return as<sales::TfrmSalesReports>(w)->cboSalesman; }, "Salesman", "SalesmanID", "FirstName", Opening::Click,
         [](QWidget* w) { return as<sales::TfrmSalesReports>(w)->GetSalesmanID(); }},
        {"sales reports wizard's item type", [] { return new sales::TfrmSalesReports; },
         [](QWidget* w) { return as<sales::TfrmSalesReports>(w)->cboItemType; }, "ItemType", "ItemTypeID", "TypeName", Opening::AltDown,
         [](QWidget* w) { return as<sales::TfrmSalesReports>(w)->GetItemTypeID(); }},
    };
}

TEST_P(LookupComboTest, EveryKindOfLookupOffersRowsAddedAndRenamedWhileItIsOpen)
{
    for (const LookupCase& c : lookupCases(db())) {
        SCOPED_TRACE(c.name);
        ScriptedPrompt prompt;
        const QString table = QString::fromLatin1(c.table), key = QString::fromLatin1(c.key), field = QString::fromLatin1(c.nameField);
        db().emptyTable(table);
        QPointer<QWidget> window = c.open();
        activate(window);
        ui::LookupCombo* combo = c.combo(window);
        ASSERT_TRUE(combo);
        const QStringList before = openList(combo, Opening::Click);
        closeList(combo);

        // Another window adds a row while this one is open.
        const QString added = QStringLiteral("Zephyr");
        QVariantMap row{{field, added}};
        for (const db::FieldDef& f : db().table(table).fields)
            if (f.required && f.name != key && !row.contains(f.name))
                row[f.name] = f.type == db::FieldType::String ? QVariant("Z9") : f.type == db::FieldType::Boolean ? QVariant(false) : QVariant(1);
        const int id = int(db().insertWithNextId(table, key, row));
        EXPECT_FALSE(before.contains(added));
        leaveAndComeBack(window);
        choose(combo, added, c.how);
        EXPECT_EQ(combo->currentText(), added);
        EXPECT_EQ(c.held(window), id) << "the row chosen is taken";

        // Renamed meanwhile: the combo shows the new name, its choice kept,
        // and the refill changes nothing.
        rename(db(), table, key, id, field, "Zebra");
        leaveAndComeBack(window);
        QSignalSpy changed(combo, &ui::LookupCombo::choiceChanged);
        QSignalSpy activated(combo, &ui::LookupCombo::keyChosen);
        EXPECT_TRUE(openList(combo, c.how == Opening::Letters ? Opening::AltDown : c.how).contains("Zebra"));
        closeList(combo);
        EXPECT_EQ(combo->currentText(), "Zebra");
        EXPECT_EQ(c.held(window), id);
        EXPECT_EQ(changed.count(), 0);
        EXPECT_EQ(activated.count(), 0);
        EXPECT_EQ(prompt.seenTexts(), QStringList());
        delete window;
    }
}

// An item added after the sales history filter was first shown, typed by its
// number beside the item combo: the combo shows it and the filter takes it.
TEST_P(LookupComboTest, AnItemTypedByNumberIsFoundWhenAddedAfterTheFilterWasShown)
{
    ScriptedPrompt prompt;
    writeRow(db(), "Item", {{"ItemID", 17}, {"ItemNo", "1017"}, {"ItemDescription", "Oak chair"}});
    QPointer<sales::TfrmSalesHistoryFilter> filter = sales::TfrmSalesHistoryFilter::instance();
    activate(filter);
    leaveAndComeBack(filter);
    writeRow(db(), "Item", {{"ItemID", 18}, {"ItemNo", "1018"}, {"ItemDescription", "Pine desk"}});
    filter->editItem->setFocus();
    QTest::keyClicks(filter->editItem, "1018");
    QTest::keyClick(filter->editItem, Qt::Key_Tab);
    EXPECT_EQ(prompt.seenTexts(), QStringList()) << "the number is found";
    EXPECT_EQ(filter->cboItem->currentText(), "Pine desk");
    EXPECT_EQ(filter->GetItemID(), 18);
    EXPECT_EQ(filter->choice().itemId, 18) << "the filter takes the item the box shows";
    delete filter;
}

// A combo over a table model whose chosen row another workstation deleted
// shows what it showed, and its field keeps the row's ID.
TEST_P(LookupComboTest, AChosenRowDeletedMeanwhileStaysShownAsItWas)
{
    ScriptedPrompt prompt;
    const int currency = addCurrency(db(), "Dollar");
    addCurrency(db(), "Euro");
    QPointer<ledger::TfrmBank> bank = new ledger::TfrmBank;
    bank->newBank();
    activate(bank);
    auto* combo = bank->findChild<ui::LookupCombo*>("cboCurrency");
    choose(combo, "Dollar", Opening::AltDown);
    ASSERT_EQ(bank->table().asInteger("CurrencyID"), currency);
    db::Query del(db());
    del.lines() << R"(DELETE FROM "Currency" WHERE "CurrencyID" = :id)";
    del.bind("id", currency);
    del.exec();
    leaveAndComeBack(bank);
    QSignalSpy changed(combo, &ui::LookupCombo::choiceChanged);
    const QStringList offered = openList(combo, Opening::Click);
    closeList(combo);
    EXPECT_EQ(combo->currentText(), "Dollar") << "offered: " << offered.join(", ").toStdString();
    EXPECT_EQ(combo->chosenKey().toInt(), currency);
    EXPECT_EQ(bank->table().asInteger("CurrencyID"), currency) << "the field unchanged";
    EXPECT_EQ(changed.count(), 0);

    // The account name beside its number, the same way.
    const int account = writeAccount(db(), "1010", "Petty cash");
    QPointer<inventory::TfrmItem> item = new inventory::TfrmItem;
    item->newItem();
    activate(item);
    auto* sales = item->findChild<ui::LookupCombo*>("cboSalesGLAccount");
    choose(sales, "Petty cash", Opening::AltDown);
    ASSERT_EQ(item->table().asInteger("SalesGLAccountID"), account);
    db().emptyTable("GLAccnt");
    leaveAndComeBack(item);
    (void)openList(sales, Opening::Click);
    closeList(sales);
    EXPECT_EQ(sales->currentText(), "Petty cash");
    EXPECT_EQ(item->table().asInteger("SalesGLAccountID"), account);
    EXPECT_EQ(prompt.seenTexts(), QStringList());
    delete item;
    delete bank;
}

KT7_BOTH_ENGINES(LookupComboTest);

} // namespace
} // namespace kt7::test

// The frame the document lists share (vouchers, AP invoices, AR invoices,
// stock receipts and adjustments): each list's buttons and commands in their
// order, its sort items ordering the list from its first row with one item
// ticked, Refresh reading rows written meanwhile, and locating a document.
#include "support/CompanyFixture.h"
#include "support/FixtureRows.h"
#include "support/ScriptedPrompt.h"

#include "documents/DocumentList.h"
#include "inventory/StockDocumentsForm.h"
#include "ledger/JVsForm.h"
#include "payables/APInvoicesForm.h"
#include "receivables/ARInvoicesForm.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <functional>
#include <memory>

namespace kt7::test {
namespace {

// One entry per document list: the table and ID field that a fresh read is compared against,
// callbacks that write a row, build the window, reach its table and locate a document, and the
// buttons, commands and sort items the window is expected to show.
struct ListCase {
    const char* name;
    QString table, idField;
    // Writes the document numbered `n` (its ID) in period `n` of 2008.
    std::function<void(db::Database&, int n)> write;
    // The window comes back as a unique_ptr, so each case's window is destroyed when its loop pass
    // ends.
    std::function<std::unique_ptr<documents::DocumentListWindow>()> make;
    std::function<db::Table&(documents::DocumentListWindow&)> list;
    // Returns whether the window could stand on the given ID.
    std::function<bool(documents::DocumentListWindow&, int id)> locate;
    QStringList buttons, records, popup;      // objectNames in order, "-" for a separator
    // Both stock lists have no sort items, so the sort loop checks nothing for them.
    QList<std::pair<QString, QString>> sorts; // sort item -> index it orders by
};

// Unchecked downcast: each case pairs it with the concrete class its own `make` builds.
template <class W>
W& as(documents::DocumentListWindow& w)
{
    return static_cast<W&>(w);
}

QList<ListCase> lists()
{
    // `period(n)` puts the row in period n of 2008.
    const auto period = [](int n) { return QVariantMap{{"GLYear", 2008}, {"GLPeriod", n}}; };
    // Merges b over a; on a shared key b's value wins, and the modified copy of a is returned.
    const auto with = [](QVariantMap a, const QVariantMap& b) {
        for (auto it = b.cbegin(); it != b.cend(); ++it) a.insert(it.key(), it.value());
        return a;
    };
    return {
        {"journal vouchers",
         "JV",
         "JVID",
         [=](db::Database& d, int n) {
             // JVNumber is 1000 + (n % 2) * 10 + n, so IDs 1, 2, 3 get 1011, 1002, 1013, and the
             // JVNumber order (2, 1, 3) differs from the ID and period order.
             insertRow(d, "JV",
                       with(period(n), {{"JVID", n},
                                        {"JVNumber", 1000 + (n % 2) * 10 + n},
                                        {"Source", "GL"},
                                        {"TransType", "JV"},
                                        {"TransDate", QDate(2008, n, 9)}}));
         },
         [] { return std::make_unique<ledger::TfrmJVs>(); },
         [](auto& w) -> db::Table& { return *as<ledger::TfrmJVs>(w).tblJV; },
         [](auto& w, int id) { return as<ledger::TfrmJVs>(w).locateJVID(id); },
         {"btnNew", "btnEdit", "btnDelete", "btnCopy", "btnFind", "btnFilter"},
         {"mnuNew", "mnuEdit", "mnuDelete", "mnuCopy", "mnuFind", "mnuPost", "mnuUnpost"},
         {"popNew", "popEdit", "popDelete", "popCopy", "popUnpost", "popPrint"},
         {{"mnuSortAscending", "PeriodJVNumber"}, {"mnuSortJVNo", "JVNumber"}, {"mnuSortDescending", "PeriodJVNumberDESC"}}},
        {"AP invoices",
         "APInv",
         "APInvoiceID",
         [=](db::Database& d, int n) {
             // For n = 1..3, InvoiceNo runs A-9, A-8, A-7 and DueDate runs November, October,
             // September, so both orders are the reverse of the ID order.
             insertRow(d, "APInv",
                       with(period(n), {{"APInvoiceID", n},
                                        {"InvoiceNo", QStringLiteral("A-%1").arg(10 - n)},
                                        {"InvoiceDate", QDate(2008, n, 9)},
                                        {"DueDate", QDate(2008, 12 - n, 1)}}));
         },
         [] { return std::make_unique<payables::TfrmAPInvoices>(); },
         [](auto& w) -> db::Table& { return *as<payables::TfrmAPInvoices>(w).tblAPInv; },
         [](auto& w, int id) { return as<payables::TfrmAPInvoices>(w).locateAPInvoiceID(id); },
         {"btnNew", "btnEdit", "btnDelete", "btnFilter", "btnFind", "btnCopy"},
         {"mnuNew", "mnuEdit", "mnuDelete", "mnuCopy", "mnuFind", "mnuPost"},
         {"popNew", "popEdit", "popDelete", "popCopy", "popPhone", "popEMail", "popVendor", "popCheques"},
         {{"mnuSortDue", "DueDate"}, {"mnuSortInvoiceNo", "InvoiceNo"}, {"mnuSortDate", "InvoiceDateInvoiceNoDESC"}}},
        {"AR invoices",
         "ARInv",
         "ARInvoiceID",
         [=](db::Database& d, int n) {
             // InvoiceNo runs I-9, I-8, I-7 for IDs 1..3, opposite to the ID order.
             insertRow(d, "ARInv",
                       with(period(n),
                            {{"ARInvoiceID", n}, {"InvoiceNo", QStringLiteral("I-%1").arg(10 - n)}, {"InvoiceDate", QDate(2008, n, 9)}}));
         },
         [] { return std::make_unique<receivables::TfrmARInvoices>(); },
         [](auto& w) -> db::Table& { return *as<receivables::TfrmARInvoices>(w).tblARInv; },
         [](auto& w, int id) { return as<receivables::TfrmARInvoices>(w).locateInvoice(id); },
         {"btnNew", "btnEdit", "btnDelete", "btnFilter", "btnFind", "btnCopy"},
         {"mnuNew", "mnuEdit", "mnuDelete", "mnuCopy", "-", "mnuFind", "mnuPost"},
         {"popNew", "popEdit", "popDelete", "popCopy", "popPrint", "-", "popPhone", "popEMail", "popCustomer", "popPayments"},
         {{"mnuSortInvoiceNo", "InvoiceNo"}, {"mnuSortDate", "InvoiceDateInvoiceNoDESC"}}},
        {"stock receipts",
         "IReceipt",
         "ReceiptID",
         [=](db::Database& d, int n) {
             insertRow(
                 d, "IReceipt",
                 with(period(n), {{"ReceiptID", n}, {"ReceiptNo", QStringLiteral("R-%1").arg(n)}, {"ReceiptDate", QDate(2008, n, 9)}}));
         },
         [] { return std::make_unique<inventory::TfrmInvReceipts>(); },
         [](auto& w) -> db::Table& { return *as<inventory::StockDocumentsForm>(w).table; },
         [](auto& w, int id) { return as<inventory::StockDocumentsForm>(w).locateDocument(id); },
         {"btnNew", "btnEdit", "btnDelete", "btnFilter", "btnFind"},
         {"mnuNew", "mnuEdit", "mnuDelete", "mnuFind", "mnuPost"},
         {"popNew", "popEdit", "popDelete"},
         {}},
        {"stock adjustments",
         "IAdjust",
         "AdjustmentID",
         [=](db::Database& d, int n) {
             insertRow(d, "IAdjust",
                       with(period(n),
                            {{"AdjustmentID", n}, {"AdjDescription", QStringLiteral("Count %1").arg(n)}, {"AdjDate", QDate(2008, n, 9)}}));
         },
         [] { return std::make_unique<inventory::TfrmInvAdjustments>(); },
         [](auto& w) -> db::Table& { return *as<inventory::StockDocumentsForm>(w).table; },
         [](auto& w, int id) { return as<inventory::StockDocumentsForm>(w).locateDocument(id); },
         {"btnNew", "btnEdit", "btnDelete", "btnFilter"},
         {"mnuNew", "mnuEdit", "mnuDelete", "mnuPost"},
         {"popNew", "popEdit", "popDelete"},
         {}},
    };
}

// Separators become "-", which matches how ListCase writes them.
QStringList names(const QList<QAction*>& actions)
{
    QStringList out;
    for (const QAction* a : actions) out << (a->isSeparator() ? QStringLiteral("-") : a->objectName());
    return out;
}

// Matches the menu's full text, '&' mnemonic included, and returns the first match or nullptr.
QMenu* barMenu(QMainWindow& w, const QString& title)
{
    for (QAction* a : w.menuBar()->actions())
        if (a->text() == title) return a->menu();
    return nullptr;
}

class DocumentListWindowTest : public EngineCompanyTest {
protected:
    void SetUp() override
    {
        EngineCompanyTest::SetUp();
        // A skipped engine inserts nothing.
        if (IsSkipped()) return;
        insertRow(db(), "Company", {{"CompanyNo", 1}, {"FiscalYear", 2008}, {"DefaultPeriodYYYY", 2008}, {"DefaultPeriodPP", 5}});
    }
};

// Every list lays out its grid over its buttons and offers its own commands in
// its own order through the shared menus and pop-up.
TEST_P(DocumentListWindowTest, EachListKeepsItsButtonsAndCommands)
{
    for (const ListCase& c : lists()) {
        SCOPED_TRACE(c.name);
        auto w = c.make();
        auto* grid = w->findChild<ui::CursorGrid*>();
        ASSERT_NE(grid, nullptr);
        // The central layout must hold exactly two items: the grid, then pnlButtons.
        auto* box = qobject_cast<QVBoxLayout*>(w->centralWidget()->layout());
        ASSERT_NE(box, nullptr);
        ASSERT_EQ(box->count(), 2);
        EXPECT_EQ(box->itemAt(0)->widget(), grid) << "the grid on top";
        EXPECT_EQ(box->itemAt(1)->widget(), w->pnlButtons) << "the buttons under it";
        QStringList buttons;
        // Only buttons placed directly on pnlButtons are collected, in child order.
        for (const QPushButton* b : w->pnlButtons->findChildren<QPushButton*>(Qt::FindDirectChildrenOnly)) buttons << b->objectName();
        EXPECT_EQ(buttons, c.buttons);

        QMenu* records = barMenu(*w, QStringLiteral("&Records"));
        ASSERT_NE(records, nullptr);
        EXPECT_EQ(names(records->actions()), c.records);
        // Pop-up commands are read from the grid's own actions when the grid shows them as its
        // context menu; otherwise they come from the child menu named popupMenu.
        const QList<QAction*> popup =
            grid->contextMenuPolicy() == Qt::ActionsContextMenu ? grid->actions() : w->findChild<QMenu*>("popupMenu")->actions();
        EXPECT_EQ(names(popup), c.popup);

        // Filtering is a checkable menu item that starts unticked.
        ASSERT_NE(w->mnuFilter, nullptr);
        EXPECT_TRUE(w->mnuFilter->isCheckable());
        EXPECT_FALSE(w->mnuFilter->isChecked()) << "not filtered at first";
        // Exit, Refresh and Help are looked up by objectName anywhere in the window.
        for (const char* common : {"mnuExit", "mnuRefresh", "mnuHelp"}) EXPECT_NE(w->findChild<QAction*>(common), nullptr) << common;
    }
}

// Choosing a sort item ticks it alone and shows the list in its order from
// its first row; Refresh reads a document written meanwhile; locating stands
// on a document of the list and fails for one that is not there.
TEST_P(DocumentListWindowTest, SortRefreshAndLocateWorkTheListsTable)
{
    for (const ListCase& c : lists()) {
        SCOPED_TRACE(c.name);
        // IDs 1..3 are written in periods 1..3 before the window opens, so its first read sees
        // them.
        for (int n = 1; n <= 3; ++n) c.write(db(), n);
        auto w = c.make();
        w->show();
        db::Table& list = c.list(*w);
        auto* grid = w->findChild<ui::CursorGrid*>();

        QList<QAction*> sortItems;
        // Sort items are looked up in ListCase order; a missing one is null and fails the assert
        // below.
        for (const auto& [item, index] : c.sorts) sortItems << w->findChild<QAction*>(item);
        for (int i = 0; i < c.sorts.size(); ++i) {
            SCOPED_TRACE(c.sorts[i].first.toStdString());
            ASSERT_NE(sortItems[i], nullptr);
            // The list stands on ID 2 before each sort, so the sort has to move it wherever the
            // new first row differs. With AP invoices by InvoiceNo, that first row is A-7, which
            // is ID 3.
            ASSERT_TRUE(c.locate(*w, 2));
            sortItems[i]->trigger();
            // Only the chosen item is ticked.
            for (int j = 0; j < sortItems.size(); ++j) EXPECT_EQ(sortItems[j]->isChecked(), i == j);
            EXPECT_EQ(list.indexName(), c.sorts[i].second);
            // A separate table over the same rows, opened with the same index, gives the reference
            // first row for that order.
            db::Table fresh(db(), c.table);
            fresh.setIndex(c.sorts[i].second);
            fresh.open();
            EXPECT_EQ(list.value(c.idField), fresh.value(c.idField)) << "at the first row of the new order";
            // A plain checkable QAction toggles off when triggered a second time; the window has
            // to keep the chosen item ticked.
            sortItems[i]->trigger(); // chosen again: stays ticked
            EXPECT_TRUE(sortItems[i]->isChecked());
        }

        // The three rows written before the window opened.
        EXPECT_EQ(grid->model()->rowCount(), 3);
        // ID 4 is written after the list was read, so the grid keeps showing three rows until
        // Refresh.
        c.write(db(), 4);
        EXPECT_EQ(grid->model()->rowCount(), 3) << "read when the list was shown";
        w->findChild<QAction*>("mnuRefresh")->trigger();
        EXPECT_EQ(grid->model()->rowCount(), 4) << "Refresh reads the new document";

        // ID 3 exists in every table; ID 99 was never written, so locating it returns false.
        EXPECT_TRUE(c.locate(*w, 3));
        EXPECT_EQ(list.value(c.idField).toInt(), 3);
        EXPECT_FALSE(c.locate(*w, 99));
        // The window is hidden and destroyed before the next case builds its own.
        w->hide();
        w.reset();
    }
}

// Each test runs once per engine, named by engineName.
INSTANTIATE_TEST_SUITE_P(Engines, DocumentListWindowTest, bothEngines(), engineName);

} // namespace
} // namespace kt7::test

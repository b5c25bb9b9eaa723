// Every list window and entry grid, opened on the sample company as the
// menus open them: at first show no column title and no visible cell's text
// is wider than its column (a column that reached the widest a column grows
// may cut its text), and the grid's last row is shown whole. Each text is measured as the view paints it: the text
// its delegate displays, in the view's font, plus the cell's margins.
#include "support/PgSupport.h"
#include "support/SampleCompanyFixture.h"
#include "support/ScriptedPrompt.h"

#include "inventory/InventoryWindows.h"
#include "platform/db/Query.h"
#include "ledger/FinancialStmtForm.h"
#include "ledger/LedgerWindows.h"
#include "payables/PayablesWindows.h"
#include "payables/APChequeForm.h"
#include "platform/ui/FieldWidth.h"
#include "platform/ui/Placement.h"
#include "platform/ui/WindowRegistry.h"
#include "receivables/ReceivablesWindows.h"
#include "sales/SalesWindows.h"
#include "shell/KT7Form.h"
#include "shell/ModuleWindows.h"
#include "shell/ShellWindows.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QHeaderView>
#include <QPointer>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTest>
#include <QTimer>

namespace kt7::test {
namespace {

// The text and font a styled delegate paints in a cell.
struct DelegateText : QStyledItemDelegate {
    static QStyleOptionViewItem shown(const QTableView* view, const QModelIndex& index)
    {
        QStyleOptionViewItem option;
        option.initFrom(view);
        option.font = view->font();
        option.fontMetrics = view->fontMetrics();
        option.features = QStyleOptionViewItem::None;
        if (auto* styled = qobject_cast<QStyledItemDelegate*>(view->itemDelegateForIndex(index))) {
            // The delegate's own choice of text (a joined column, a name for an id ...).
            const auto init = &DelegateText::initStyleOption;
            (styled->*init)(&option, index);
        } else {
            option.text = index.data(Qt::DisplayRole).toString();
        }
        return option;
    }
};

// What cuts its text in `view`: "<column title>: <text>" for each cell or title
// wider than its column (within the cap).
QStringList cutTexts(const QTableView* view)
{
    QStringList cut;
    const QAbstractItemModel* model = view->model();
    if (!model) return cut;
    const QHeaderView* header = view->horizontalHeader();
    const int margin = 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
    const int headMargin = 2 * view->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    const int gridLine = view->showGrid() ? 1 : 0;
    const int cap = ui::columnCap(view);
    QFont bold = header->font();
    bold.setBold(true); // the title of a column under the selected row is painted bold
    const QFontMetrics titleMetrics(bold);
    const int firstRow = std::max(0, view->rowAt(0));
    int lastRow = view->rowAt(view->viewport()->height() - 1);
    if (lastRow < 0) lastRow = model->rowCount() - 1;
    for (int c = 0; c < model->columnCount(); ++c) {
        if (view->isColumnHidden(c) || view->columnWidth(c) <= 0) continue;
        const int width = view->columnWidth(c);
        const QString title = model->headerData(c, Qt::Horizontal).toString();
        if (!header->isHidden() && titleMetrics.horizontalAdvance(title) + headMargin > width)
            cut << QStringLiteral("title %1 (%2 px in %3)").arg(title).arg(titleMetrics.horizontalAdvance(title) + headMargin).arg(width);
        if (width >= cap) continue; // grown as far as a column grows
        for (int r = firstRow; r <= lastRow; ++r) {
            if (view->isRowHidden(r)) continue;
            const QStyleOptionViewItem shown = DelegateText::shown(view, model->index(r, c));
            if (shown.text.isEmpty()) continue;
            const int needed = QFontMetrics(shown.font).horizontalAdvance(shown.text) + margin + gridLine;
            if (needed > width) cut << QStringLiteral("%1: %2 (%3 px in %4)").arg(title, shown.text).arg(needed).arg(width);
        }
    }
    return cut;
}

// Checks every grid shown in `window`.
void expectFits(QWidget* window, const QString& name)
{
    SCOPED_TRACE(name.toStdString());
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->isVisible());
    const auto grids = window->findChildren<QTableView*>();
    for (QTableView* view : grids) {
        if (!view->isVisibleTo(window)) continue;
        SCOPED_TRACE(view->objectName().toStdString());
        EXPECT_EQ(cutTexts(view).join(QLatin1String("; ")).toStdString(), "");
        // The rows shown are shown whole: the viewport holds a whole number of rows.
        const int rowHeight = view->verticalHeader()->defaultSectionSize();
        if (view->model() && view->model()->rowCount() * rowHeight > view->viewport()->height()) {
            EXPECT_EQ(view->viewport()->height() % rowHeight, 0) << "a half-visible last row";
        }
    }
}

class ColumnsFitTest : public ::testing::TestWithParam<db::Engine> {};

TEST_P(ColumnsFitTest, EveryListAndGridShowsItsDataWhole)
{
    KT7_SKIP_WITHOUT_PG(GetParam());
    SampleCompanyFixture sample(SampleCompanyFixture::defaultToday(), QStringLiteral("Canada"), GetParam());
    auto main = std::make_unique<shell::TfrmKT7>();
    shell::registerShellWindows(*main);
    ledger::registerLedgerWindows();
    payables::registerPayablesWindows();
    inventory::registerInventoryWindows();
    receivables::registerReceivablesWindows();
    sales::registerSalesWindows();
    ScriptedPrompt prompt;
    prompt.answerAnyWith(ui::No);

    // The lists, browsers and document lists the menus open.
    const char* lists[] = {"frmGLAccounts", "frmGLHistory", "frmGLBalances", "frmGLBudget",   "frmJVs",         "frmCurrencies",
                           "frmBanks",      "frmBankBook",  "frmBankRec",    "frmVendors",    "frmVendorTypes", "frmAPInvoices",
                           "frmAPCheques",  "frmItems",     "frmItemTypes",  "frmWarehouses", "frmInvReceipts", "frmInvAdjustments",
                           "frmInvHistory", "frmCustomers", "frmSalesmen",   "frmCusTypes",   "frmTaxes",       "frmARInvoices",
                           "frmARPayments", "frmUsers"};
    for (const char* name : lists) {
        if (!shell::hasWindowFactory(QString::fromLatin1(name))) {
            ADD_FAILURE() << name << " has no window";
            continue;
        }
        QWidget* w = shell::openModuleWindow({}, {}, QString::fromLatin1(name));
        QCoreApplication::processEvents();
        expectFits(w, QString::fromLatin1(name));
    }
    // The browsers behind a modal filter: the filter's OK shows them.
    for (const char* filter : {"frmInvTotalsFilter", "frmSalesHistoryFilter"}) {
        QTimer::singleShot(0, [] {
            if (QWidget* m = QApplication::activeModalWidget())
                if (auto* ok = m->findChild<QAbstractButton*>(QStringLiteral("btnOK"))) ok->click();
        });
        QWidget* w = shell::openModuleWindow({}, {}, QString::fromLatin1(filter));
        QCoreApplication::processEvents();
        expectFits(w, QString::fromLatin1(filter));
    }
    // The company list, a modal dialog: checked while it shows.
    QTimer::singleShot(0, [] {
        QWidget* m = QApplication::activeModalWidget();
        expectFits(m, QStringLiteral("frmOrganizeCompanies"));
        if (m) m->close();
    });
    shell::openModuleWindow({}, {}, QStringLiteral("frmOrganizeCompanies"));
    // The entry windows, each on the list's current document.
    const struct {
        const char* list;
        const char* entry;
    } documents[] = {{"frmJVs", "frmJV"},
                     {"frmAPInvoices", "frmAPInvoice"},
                     {"frmInvReceipts", "frmInvReceipt"},
                     {"frmInvAdjustments", "frmInvAdjustment"},
                     {"frmARInvoices", "frmARInvoice"},
                     {"frmARPayments", "frmARPayment"}};
    for (const auto& d : documents) {
        QWidget* list = shell::openModuleWindow({}, {}, QString::fromLatin1(d.list));
        ASSERT_NE(list, nullptr);
        auto* edit = list->findChild<QAbstractButton*>(QStringLiteral("btnEdit"));
        ASSERT_NE(edit, nullptr) << d.list;
        edit->click();
        QCoreApplication::processEvents();
        QWidget* entry = QApplication::activeWindow();
        for (QWidget* w : ui::windowsInCreationOrder())
            if (w->objectName().startsWith(QLatin1String(d.entry)) && w->isVisible()) entry = w;
        expectFits(entry, QString::fromLatin1(d.entry));
        if (entry && entry != list) entry->close();
    }
    // A new cheque (the sample company has none to open): its titles.
    auto* cheque = new payables::TfrmAPCheque;
    cheque->startNew();
    cheque->show();
    QCoreApplication::processEvents();
    expectFits(cheque, QStringLiteral("frmAPCheque"));
    // The financial statement layout editor on the sample income statement:
    // at first show, and with a detail line's properties beside its lines.
    {
        db::Query q(sample.db());
        q.lines() << R"(SELECT "StmtID" FROM "FStmt" WHERE "StmtTitle" = 'Income Statement')";
        q.open();
        ASSERT_TRUE(q.next());
        auto* editor = new ledger::TfrmFinancialStmt(sample.db(), q.value(0).toInt());
        editor->show();
        QCoreApplication::processEvents();
        expectFits(editor, QStringLiteral("frmFinancialStmt"));
        const auto found = editor->DBGrid1->findItems(QStringLiteral("Gain/Loss Foreign Exchange"), Qt::MatchContains);
        ASSERT_FALSE(found.isEmpty());
        editor->DBGrid1->setCurrentCell(found.first()->row(), 1);
        QCoreApplication::processEvents();
        expectFits(editor, QStringLiteral("frmFinancialStmt with a detail line"));
        editor->btnCancelClick();
    }
    for (QWidget* w : ui::windowsInCreationOrder())
        if (w != main.get()) delete w;
}

INSTANTIATE_TEST_SUITE_P(Engines, ColumnsFitTest, ::testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL),
                         [](const auto& info) { return info.param == db::Engine::SQLite ? "SQLite" : "PostgreSQL"; });

} // namespace
} // namespace kt7::test

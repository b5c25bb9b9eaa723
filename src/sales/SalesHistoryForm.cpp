/*
 * Builds the Sales History main window: a Filter button, a grid over SalesHistoryModel, and menus
 * to open the invoice behind a line, refresh, print and export. The filter dialog calls
 * applyChoice, which builds the query and hands it to the model. From then on, the model's query
 * is what refresh, print and export all read. Refresh and export remember the current line by
 * invoice id and line number and find it again afterwards. The window registers by name, so
 * instance() reuses it while it is open, and it deletes itself on close.
 */
#include "sales/SalesHistoryForm.h"

#include "database/CompanyDatabase.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/GridRows.h"
#include "platform/ui/Help.h"
#include "platform/ui/ListWindow.h"
#include "platform/ui/Scaling.h"
#include "platform/ui/WindowRegistry.h"
#include "sales/SalesHistoryFilterForm.h"
#include "sales/SalesHistoryReport.h"
#include "shell/ModuleWindows.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

namespace kt7::sales {

namespace {

// Enter in the grid opens the invoice, as a double-click does.
class HistoryGrid : public QTableView {
public:
    // Set by the window; while it is empty, Enter keeps the table's normal handling.
    std::function<void()> activated;

protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && activated) {
            activated();
            return;
        }
        QTableView::keyPressEvent(e);
    }
};

} // namespace

TfrmSalesHistory::TfrmSalesHistory(QWidget* parent) : QMainWindow(parent)
{
    // The window is freed on close, so the next instance() after a close builds a new one.
    setAttribute(Qt::WA_DeleteOnClose);
    ui::registerWindow(this, QStringLiteral("frmSalesHistory"));
    setWindowTitle(QStringLiteral("Sales History"));
    model_ = new SalesHistoryModel(database::company(), this);

    auto* central = new QWidget;
    auto* root = new QVBoxLayout(central);
    pnlButtons = new QWidget;
    pnlButtons->setObjectName(QStringLiteral("pnlButtons"));
    ui::addPanelButtons(pnlButtons, this, {{QStringLiteral("btnFilter"), QStringLiteral("Filter"), [this] { mnuFilterClick(); }}},
                        ui::PanelLook::Browse);
    root->addWidget(pnlButtons);
    firstShowSize_ = new ui::FirstShowSize(this, pnlButtons);

    auto* grid = new HistoryGrid;
    grid->activated = [this] { ui::runCommand([this] { mnuInvoiceClick(); }); };
    DBGrid1 = grid;
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setModel(model_);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->verticalHeader()->hide();
    // Each row is the font height plus 6 pixels.
    DBGrid1->verticalHeader()->setDefaultSectionSize(DBGrid1->fontMetrics().height() + 6);
    // A right-click shows the actions added to the grid itself, which here is the Invoice popup
    // command.
    DBGrid1->setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(DBGrid1, &QTableView::doubleClicked, this, [this] { ui::runCommand([this] { mnuInvoiceClick(); }); });
    root->addWidget(DBGrid1, 1);
    setCentralWidget(central);
    buildMenus();

    // Designed widths at the screen's scale, never narrower than the title or
    // a usual value; the window shows the columns up to "Amount".
    const double scale = ui::scaleFactorForDpi(logicalDpiX());
    // One designed width and one sample value per column, in Column order; an empty sample leaves
    // that column to its designed width and its title.
    const int designed[] = {47, 58, 67, 166, 117, 243, 67, 74, 78, 77, 74, 77, 120};
    const QStringList widest = {QStringLiteral("12/2050"),
                                QStringLiteral("30 Sep 08"),
                                QStringLiteral("WWWWWW"),
                                QString(),
                                QString(),
                                QString(),
                                QStringLiteral("99,999"),
                                QStringLiteral("9,999.99"),
                                QStringLiteral("99,999.99"),
                                QStringLiteral("99,999.99"),
                                QStringLiteral("9,999.99"),
                                QStringLiteral("(9,999.99)"),
                                QString()};
    const QFontMetrics head(DBGrid1->horizontalHeader()->font()), body(DBGrid1->font());
    int shown = 0;
    for (int c = 0; c < SalesHistoryModel::ColumnCount; ++c) {
        const int w =
            std::max({ui::scaled(designed[c], scale), head.horizontalAdvance(model_->headerData(c, Qt::Horizontal).toString()) + 14,
                      body.horizontalAdvance(widest[c]) + 12});
        DBGrid1->setColumnWidth(c, w);
        // Only the nine columns from Period to Amount count towards the window's width.
        if (c <= SalesHistoryModel::cAmount) shown += w;
    }
    const QMargins m = root->contentsMargins();
    // The width adds a scroll bar (at least 16 scaled), 13 pixels and the layout margins; the
    // height starts at 400.
    resize(shown + std::max(ui::scaled(16, scale), DBGrid1->verticalScrollBar()->sizeHint().width()) + 13 + m.left() + m.right(), 400);
}

TfrmSalesHistory::~TfrmSalesHistory() = default;

TfrmSalesHistory* TfrmSalesHistory::instance()
{
    if (auto* w = ui::findWindow<TfrmSalesHistory>(QStringLiteral("frmSalesHistory"))) return w;
    return new TfrmSalesHistory;
}

void TfrmSalesHistory::buildMenus()
{
    auto add = [this](QMenu* menu, const QString& name, const QString& text, const std::function<void()>& f, const QKeySequence& key = {}) {
        return ui::addCommand(menu, name, text, this, f, key);
    };
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    add(file, QStringLiteral("mnuPrint"), QStringLiteral("&Print..."), [this] { mnuPrintClick(); });
    add(file, QStringLiteral("mnuExport"), QStringLiteral("&Export..."), [this] { mnuExportClick(); });
    file->addSeparator();
    add(file, QStringLiteral("mnuExit"), QStringLiteral("E&xit"), [this] { close(); });

    QMenu* view = menuBar()->addMenu(QStringLiteral("&View"));
    mnuFilter = add(view, QStringLiteral("mnuFilter"), QStringLiteral("&Filter..."), [this] { mnuFilterClick(); });
    // The tick records whether the current query filters anything; FormShow reads it to choose the
    // caption.
    mnuFilter->setCheckable(true);
    add(view, QStringLiteral("mnuInvoice"), QStringLiteral("&Invoice"), [this] { mnuInvoiceClick(); });
    add(
        view, QStringLiteral("mnuRefresh"), QStringLiteral("&Refresh"), [this] { mnuRefreshClick(); }, QKeySequence(Qt::Key_F5));

    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    add(help, QStringLiteral("mnuHelp"), QStringLiteral("Sales History &Help"), [] { ui::showHelp(451); });
    ui::setWindowHelp(this, 451);

    ui::addPopupCommand(DBGrid1, QStringLiteral("popInvoice"), QStringLiteral("Invoice"), this, [this] { mnuInvoiceClick(); });
}

void TfrmSalesHistory::applyChoice(const SalesHistoryChoice& choice)
{
    ui::BusyCursor busy;
    const SalesHistorySql sql = salesHistorySql(choice);
    model_->setSql(sql);
    // The tick follows the query built, not the dialog, so it matches the lines shown.
    mnuFilter->setChecked(sql.filtered);
}

void TfrmSalesHistory::FormShow()
{
    // With no lines, nothing is selected and the grid still scrolls to the top.
    if (model_->rowCount() > 0) DBGrid1->selectRow(0);
    DBGrid1->scrollToTop();
    setWindowTitle(mnuFilter->isChecked() ? QStringLiteral("Sales History (Filtered)") : QStringLiteral("Sales History"));
}

void TfrmSalesHistory::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // The columns after "Amount" start outside the window, at every screen
    // size: it is never widened to the whole screen for them, so the window
    // manager places it as it places every list.
    firstShowSize_->onShow(DBGrid1, 11, SalesHistoryModel::cDescription, SalesHistoryModel::cAmount);
    FormShow();
}

const SalesHistoryRow* TfrmSalesHistory::currentRow() const
{
    const QModelIndex i = DBGrid1->currentIndex();
    // Null when the grid has no current cell or the model has no row at that index.
    return i.isValid() ? model_->row(i.row()) : nullptr;
}

void TfrmSalesHistory::mnuFilterClick() { TfrmSalesHistoryFilter::instance()->showFor(this); }

std::optional<std::pair<int, int>> TfrmSalesHistory::currentLine() const
{
    const SalesHistoryRow* r = currentRow();
    if (!r) return std::nullopt;
    return std::make_pair(r->arInvoiceId, r->seq);
}

void TfrmSalesHistory::returnToLine(const std::optional<std::pair<int, int>>& line)
{
    // The same invoice line wherever it now stands; gone, it is ignored.
    if (!line) return;
    // Scans the rows already read, and at most one further page: pages counts the fetches, and the
    // second time the scan reaches the end it stops. Example: 200 rows read and the line now at
    // 205; at i = 200 one page is fetched and the line is found. At 450, the scan stops at 400.
    for (int i = 0, pages = 0;; ++i) {
        if (i == model_->rowCount()) {
            // Lines added before it may have pushed it a page further.
            if (pages++ > 0 || !model_->canFetchMore({})) return;
            model_->fetchMore({});
            // The fetch added nothing, so the line cannot be reached.
            if (i == model_->rowCount()) return;
        }
        const SalesHistoryRow* r = model_->row(i);
        if (r && r->arInvoiceId == line->first && r->seq == line->second) {
            DBGrid1->selectRow(i);
            return;
        }
    }
}

void TfrmSalesHistory::mnuRefreshClick()
{
    ui::BusyCursor busy;
    const auto line = currentLine();
    model_->reload();
    returnToLine(line);
}

void TfrmSalesHistory::mnuInvoiceClick()
{
    const SalesHistoryRow* r = currentRow();
    // Nothing happens without a current line or with an invoice id of 0 or less; the permission
    // check comes before the busy cursor.
    if (!r || r->arInvoiceId <= 0) return;
    const int id = r->arInvoiceId;
    if (!shell::commandAllowed(QStringLiteral("ARInvoices"), QStringLiteral("AR Invoices"))) return;
    ui::BusyCursor busy;
    shell::openDocumentWindow(QStringLiteral("frmARInvoice"), id);
}

// The report reads its lines from the query itself, so it is not limited to the pages the grid has
// read.
void TfrmSalesHistory::mnuPrintClick() { previewSalesHistory(database::company(), model_->sql()); }

void TfrmSalesHistory::mnuExportClick()
{
    const auto line = currentLine();
    ui::exportList(
        QStringLiteral("SalesHistory"), salesHistoryExportColumns(),
        [this](ui::ExportWriter& w) {
            // Every line of the query is read again here, not just the rows loaded into the grid.
            for (const SalesHistoryRow& r : readSalesHistory(database::company(), model_->sql())) w.addRow(salesHistoryExportRow(r));
        },
        [this, line] { returnToLine(line); });
}

} // namespace kt7::sales

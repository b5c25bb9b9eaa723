/*
 * Provides a balances browser window over a table-model grid whose sideways scrolling hides and
 * shows whole amount columns instead of moving the view. AccountColumnsGrid keeps column 0 at zero
 * width and shades the account columns. It also turns its horizontal scroll bar into a
 * step-left/step-right control, using guard_ to tell its own bar changes apart from steps.
 * GLBalanceBrowser builds the window, menus, filter and sort state. finishMenus appends the
 * closing menu items, so commands added before it come first. Each reload reads rows through
 * readBalances with the current source, filter and sort, and keeps the current row by its key when
 * asked.
 */
#include "ledger/GLBalanceBrowser.h"

#include "ledger/GLAccountSearchForm.h"
#include "ledger/GLBalancesFilterForm.h"
#include "platform/db/Filter.h"
#include "platform/db/Query.h"
#include "platform/system/Error.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/CursorGrid.h"
#include "platform/ui/GridRows.h"
#include "platform/ui/Help.h"
#include "platform/ui/Scaling.h"
#include "platform/ui/WindowRegistry.h"
#include "database/CompanyDatabase.h"

#include <QAction>
#include <QActionGroup>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace kt7::ledger {

// ---------------------------------------------------------------- grid

namespace {

// The account, name and year cells of rows other than the selected one are light.
class ShadedAccountColumns : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // Unselected rows get the palette's Midlight brush in the account through year columns;
    // selected rows keep the selection colour.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (index.column() >= BalanceModel::ColAccount && index.column() <= BalanceModel::ColYear
            && !(option->state & QStyle::State_Selected))
            option->backgroundBrush = option->palette.brush(QPalette::Midlight);
    }
};

} // namespace

AccountColumnsGrid::AccountColumnsGrid(QWidget* parent) : QTableView(parent)
{
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the grid instead of moving between cells.
    setTabKeyNavigation(false);
    setWordWrap(false);
    verticalHeader()->hide();
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerItem);
    setItemDelegate(new ShadedAccountColumns(this));
    // Every move of the bar reaches leftChanged, which ignores moves made while guard_ is set.
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this](int v) { leftChanged(v); });
    // A double-click is reported as rowActivated, the same as Enter.
    connect(this, &QAbstractItemView::doubleClicked, this, [this] { emit rowActivated(); });
}

void AccountColumnsGrid::setModel(QAbstractItemModel* m)
{
    QTableView::setModel(m);
    // Column 0 is kept at zero width, so sizeColumns starts its widths at column 1.
    setColumnWidth(0, 0);
}

QList<int> AccountColumnsGrid::hiddenColumns() const
{
    QList<int> out;
    if (!model()) return out;
    // Only the columns from the opening balance onwards are counted, since those are the ones
    // stepping hides.
    for (int c = BalanceModel::ColOpening; c < model()->columnCount(); ++c)
        if (isColumnHidden(c)) out << c;
    return out;
}

bool AccountColumnsGrid::lastColumnCut() const
{
    if (!model()) return false;
    // The columns shown from the account onwards against the width they have.
    int width = 0;
    // Sums the visible widths from the account column on. For example, visible columns of 100, 200
    // and 300 pixels in a 550-pixel viewport total 600, so the last one is cut.
    for (int c = BalanceModel::ColAccount; c < model()->columnCount(); ++c)
        if (!isColumnHidden(c)) width += columnWidth(c);
    return width > viewport()->width();
}

// Vertical scrolling passes through unchanged; any sideways offset is dropped.
void AccountColumnsGrid::scrollContentsBy(int, int dy)
{
    // The columns step aside by hiding; the view itself never moves sideways.
    QTableView::scrollContentsBy(0, dy);
}

void AccountColumnsGrid::updateGeometries()
{
    // The view sets a range of its own first; its moves of the bar are not steps.
    const bool was = guard_;
    guard_ = true;
    QTableView::updateGeometries();
    guard_ = was;
    // The range is then set again from the hidden and cut state, replacing whatever range the base
    // class set.
    setSidewaysRange();
}

void AccountColumnsGrid::setSidewaysRange()
{
    if (!model()) return;
    // The sideways scroll bar is a pair of steps, not a position: at rest it
    // stands at 0 when nothing is hidden and at 1 otherwise; 0 below the rest
    // is a step left (there is one while a column is hidden) and 2 a step
    // right (there is one while the last period is cut). The range is set
    // here, not left to the view, so that a column hidden to make everything
    // fit never turns into a step back.
    const bool hidden = !hiddenColumns().isEmpty();
    // For example, one column hidden and the last period still cut gives rest 1 and range 0..2 at
    // value 1, so both steps are open. Nothing hidden and nothing cut gives range 0..0, so no step
    // is possible.
    const int rest = hidden ? 1 : 0;
    const int max = lastColumnCut() ? rest + 1 : rest;
    QScrollBar* bar = horizontalScrollBar();
    const bool was = guard_;
    guard_ = true;
    // The range and the rest value are set under guard_, so these changes are not taken as steps.
    bar->setRange(0, max);
    bar->setPageStep(1);
    bar->setValue(rest);
    guard_ = was;
}

void AccountColumnsGrid::leftChanged(int left)
{
    // Ignores the bar's own resets and any move made before a model is set.
    if (guard_ || !model()) return;
    guard_ = true;
    const int last = model()->columnCount() - 1;
    // Searches from the last column down to column 0.
    auto highestHidden = [&] {
        for (int c = last; c >= 0; --c)
            if (isColumnHidden(c)) return c;
        return -1;
    };
    const bool anyHidden = highestHidden() >= 0;
    const int rest = anyHidden ? 1 : 0;
    // With nothing hidden the rest is 0, so a value of 1 is a step right. With something hidden
    // the rest is 1, so 0 is a step left and 2 is a step right.
    if (left < rest) {
        // A step left: the last hidden column comes back.
        const int h = highestHidden();
        // Columns come back in the reverse order from the one they were hidden in.
        if (h >= 0) setColumnHidden(h, false);
    } else if (left > rest) {
        // A step right: the opening balance goes first, then the column
        // after the last hidden one, while the last period is cut.
        if (!anyHidden) setColumnHidden(BalanceModel::ColOpening, true);
        else if (highestHidden() < last && lastColumnCut()) setColumnHidden(highestHidden() + 1, true);
    }
    guard_ = false;
    // The bar is put back at rest for the new state, ready for the next step.
    setSidewaysRange();
}

void AccountColumnsGrid::stepSideways(int delta)
{
    // Arrow keys drive the bar by single steps, and those steps come back through leftChanged.
    horizontalScrollBar()->triggerAction(delta > 0 ? QAbstractSlider::SliderSingleStepAdd : QAbstractSlider::SliderSingleStepSub);
}

void AccountColumnsGrid::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    // Only vertically: the sideways position belongs to the scroll bar.
    const int left = horizontalScrollBar()->value();
    QTableView::scrollTo(index, hint);
    if (horizontalScrollBar()->value() != left) {
        guard_ = true;
        horizontalScrollBar()->setValue(left);
        guard_ = false;
    }
}

void AccountColumnsGrid::keyPressEvent(QKeyEvent* event)
{
    // Enter activates the row instead of moving down.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        emit rowActivated();
        return;
    }
    if (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right) {
        stepSideways(event->key() == Qt::Key_Right ? 1 : -1);
        return;
    }
    // A typed character is passed on to start a find with that character.
    if (const QChar typed = ui::typedCharacter(event); !typed.isNull()) {
        emit keyTyped(typed);
        return;
    }
    QTableView::keyPressEvent(event);
}

// ---------------------------------------------------------------- browser

GLBalanceBrowser::GLBalanceBrowser(BalanceSource source, const QString& objectName, const QString& caption, QWidget* parent)
    : QMainWindow(parent), source_(source), caption_(caption)
{
    ui::registerWindow(this, objectName);
    setWindowTitle(caption);
    auto* central = new QWidget;
    auto* root = new QVBoxLayout(central);
    pnlButtons = new QWidget;
    pnlButtons->setObjectName(QStringLiteral("pnlButtons"));
    root->addWidget(pnlButtons);
    pnlButtons->installEventFilter(this); // a double-click restores the first size
    model = new BalanceModel(this);
    grid = new AccountColumnsGrid;
    grid->setObjectName(QStringLiteral("DBGrid1"));
    // This setModel also sets column 0 to zero width.
    grid->setModel(model);
    // The grid's own actions serve as its right-click menu.
    grid->setContextMenuPolicy(Qt::ActionsContextMenu);
    root->addWidget(grid, 1);
    setCentralWidget(central);
    connect(grid, &AccountColumnsGrid::keyTyped, this, [this](QChar key) { run([this, key] { btnFindClick(key); }); });

    fileMenu = menuBar()->addMenu(QStringLiteral("&File"));
    recordsMenu = menuBar()->addMenu(QStringLiteral("&Records"));
    viewMenu = menuBar()->addMenu(QStringLiteral("&View"));
    // The Filter tick shows whether a filter is in force; applyFilter sets it.
    mnuFilter = addCommand(viewMenu, QStringLiteral("mnuFilter"), QStringLiteral("&Filter..."), [this] { mnuFilterClick(); });
    mnuFilter->setCheckable(true);
    QMenu* sort = viewMenu->addMenu(QStringLiteral("&Sort by"));
    mnuSortAccountNo = addCommand(sort, QStringLiteral("mnuSortAccountNo"), QStringLiteral("&Account no."), [this] { sortBy(false); });
    mnuSortName = addCommand(sort, QStringLiteral("mnuSortName"), QStringLiteral("&Name"), [this] { sortBy(true); });
    // The group keeps one sort ticked at a time, and account number starts ticked.
    auto* group = new QActionGroup(this);
    for (QAction* a : {mnuSortAccountNo, mnuSortName}) {
        a->setCheckable(true);
        group->addAction(a);
    }
    mnuSortAccountNo->setChecked(true);
    helpMenu = menuBar()->addMenu(QStringLiteral("&Help"));
}

GLBalanceBrowser::~GLBalanceBrowser() = default;

void GLBalanceBrowser::addButtons(const QList<ui::PanelButton>& buttons)
{
    ui::addPanelButtons(pnlButtons, this, buttons, ui::PanelLook::Browse);
}

void GLBalanceBrowser::finishMenus(const QString& helpCaption, int helpContext)
{
    // The separator and Exit go at the end of File, after any items added earlier, and the help
    // context is set for the whole window.
    fileMenu->addSeparator();
    addCommand(fileMenu, QStringLiteral("mnuExit"), QStringLiteral("E&xit"), [this] { close(); });
    addCommand(
        recordsMenu, QStringLiteral("mnuFind"), QStringLiteral("&Find..."), [this] { btnFindClick(); }, QKeySequence(Qt::CTRL | Qt::Key_F));
    addCommand(
        viewMenu, QStringLiteral("mnuRefresh"), QStringLiteral("&Refresh"), [this] { mnuRefreshClick(); }, QKeySequence(Qt::Key_F5));
    addCommand(helpMenu, QStringLiteral("mnuHelp"), helpCaption, [helpContext] { ui::showHelp(helpContext); });
    ui::setWindowHelp(this, helpContext);
}

void GLBalanceBrowser::sizeColumns(const QList<int>& designed)
{
    // Widths follow the screen's scale; the window is as wide as the columns.
    const double scale = ui::scaleFactorForDpi(logicalDpiX());
    // A column is never narrower than its title.
    const QFontMetrics fm(grid->horizontalHeader()->font());
    int total = 0;
    for (int c = 0; c < designed.size(); ++c) {
        // Designed widths map to columns from 1 onwards because column 0 has zero width; the title
        // is read from the same column.
        const QString title = model->headerData(c + 1, Qt::Horizontal).toString();
        // For example, a designed 60 whose title measures 70 pixels gets 82 (the title plus 12)
        // whenever the scaled 60 is below 82.
        int w = std::max(ui::scaled(designed[c], scale), fm.horizontalAdvance(title) + 12);
        // The year column is at least as wide as a four-digit year plus 12.
        if (c + 1 == BalanceModel::ColYear) w = std::max(w, fm.horizontalAdvance(QStringLiteral("2050")) + 12);
        grid->setColumnWidth(c + 1, w);
        total += w;
    }
    // Adds one pixel per column, a scaled 16 and 4 more to the columns' total.
    int clientWidth = total + int(designed.size()) + ui::scaled(16, scale) + 4;
    // On a screen narrower than the columns the window fits the screen; the amounts step aside.
    if (const QScreen* s = screen()) clientWidth = std::min(clientWidth, s->availableGeometry().width() - 16);
    // Height 400 is only a starting point; showEvent fits the rows on the first show.
    resize(clientWidth, 400);
}

void GLBalanceBrowser::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // An invalid firstSize_ marks the first show; later shows keep whatever size the user set.
    if (!firstSize_.isValid()) {
        ui::fitColumnsToShown(grid);
        ui::widenToColumns(this, grid);
        // 11 rows with the title row, or 12 on a window exactly 1400 pixels wide;
        // the sideways scroll bar, when the amounts need it, comes on top.
        ui::fitGridRows(this, grid, width() == 1400 ? 11 : 10);
        // If the header is wider than the viewport, the window grows by the scroll bar's height so
        // the fitted rows stay in view.
        if (grid->horizontalHeader()->length() > grid->viewport()->width())
            resize(width(), height() + grid->horizontalScrollBar()->sizeHint().height());
        // Saved so a double-click on the button panel can restore this size.
        firstSize_ = size();
    }
    FormShow();
}

bool GLBalanceBrowser::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == pnlButtons && event->type() == QEvent::MouseButtonDblClick && firstSize_.isValid()) {
        resize(firstSize_);
        // The double-click is consumed only once the first size is known.
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

bool GLBalanceBrowser::filtered() const { return mnuFilter->isChecked(); }

void GLBalanceBrowser::FormShow()
{
    // Each show selects the first row, or clears the selection when there are no rows.
    setCurrentIndex(0);
    setWindowTitle(filtered() ? caption_ + QStringLiteral(" (Filtered)") : caption_);
}

void GLBalanceBrowser::reload(bool keepPosition)
{
    ui::BusyCursor busy;
    std::optional<BalanceKey> key;
    // The current row's key is taken before the rows are replaced.
    if (keepPosition) {
        if (const BalanceRow* r = currentRow()) key = BalanceKey::of(*r);
    }
    model->setMode(dataMode());
    model->setRows(readBalances(database::company(), source_, filter_, byName_));
    int at = 0;
    if (key) {
        // Falls back to row 0 when no row matches the key any more, for example after the new
        // filter removed it.
        for (int i = 0; i < model->rows().size(); ++i)
            if (key->matches(model->rows()[i])) {
                at = i;
                break;
            }
    }
    // Row 0 on an empty model clears the selection instead.
    setCurrentIndex(at);
}

void GLBalanceBrowser::applyFilter(const BalanceFilter& filter)
{
    filter_ = filter;
    // The tick follows whether the filter restricts anything, and the position is not kept.
    mnuFilter->setChecked(filter.filters());
    reload(false);
}

void GLBalanceBrowser::sortBy(bool byName)
{
    byName_ = byName;
    (byName ? mnuSortName : mnuSortAccountNo)->setChecked(true);
    reload(false);
}

// Refresh keeps the current row by its key.
void GLBalanceBrowser::mnuRefreshClick() { reload(true); }

void GLBalanceBrowser::mnuFilterClick() { filterDialogFor(this)->showFor(this); }

const BalanceRow* GLBalanceBrowser::currentRow() const
{
    const int i = currentIndex();
    // Returns null when there is no current row.
    return i >= 0 && i < model->rows().size() ? &model->rows()[i] : nullptr;
}

int GLBalanceBrowser::currentIndex() const
{
    const QModelIndex i = grid->currentIndex();
    // With no current grid index the first row counts, or -1 when there are no rows.
    return i.isValid() ? i.row() : (model->rows().isEmpty() ? -1 : 0);
}

void GLBalanceBrowser::setCurrentIndex(int row)
{
    // An out-of-range row, including any row on an empty model, clears the selection.
    if (row < 0 || row >= model->rowCount()) {
        grid->clearSelection();
        return;
    }
    // The account column is made current because column 0 has zero width.
    const QModelIndex at = model->index(row, BalanceModel::ColAccount);
    grid->selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    grid->scrollTo(at);
}

bool GLBalanceBrowser::locateGLAccountID(int glAccountId)
{
    const int row = model->rowOfAccount(glAccountId);
    // A missing account still moves the selection to the first row, but the result is false.
    setCurrentIndex(row >= 0 ? row : 0);
    return row >= 0;
}

bool GLBalanceBrowser::locateKey(int glAccountId, const int subIds[3], std::optional<int> year)
{
    // Reads fresh rows first, keeping the position, so a record saved just before can be found.
    reload(true);
    BalanceKey key;
    key.glAccountId = glAccountId;
    for (int d = 0; d < 3; ++d) key.subIds[d] = subIds[d];
    key.year = year;
    for (int i = 0; i < model->rows().size(); ++i)
        if (key.matches(model->rows()[i])) {
            setCurrentIndex(i);
            return true;
        }
    return false;
}

void GLBalanceBrowser::btnFindClick(QChar key)
{
    db::Filter base;
    // While filtered by a type, the search offers only that type. An accountType of 0 means no
    // type, so no base filter is used.
    if (filtered() && filter_.accountType) base = db::Filter::eq(QStringLiteral("AccountType"), filter_.accountType);
    const std::optional<int> id = findGLAccount(this, base, key);
    if (!id) return;
    // An account that is in the list is located directly.
    if (model->rowOfAccount(*id) >= 0) {
        locateGLAccountID(*id);
        return;
    }
    // Otherwise the account's name is read for the message and the command ends by throwing a
    // UserError; an ID with no account row gives an empty name.
    db::Query q(database::company());
    q.lines() << R"(SELECT "AccountName" FROM "GLAccnt" WHERE "GLAccountID" = :id)";
    q.bind(QStringLiteral("id"), *id);
    q.open();
    throw UserError(QStringLiteral("'%1' not found in list").arg(q.next() ? q.asString(QStringLiteral("AccountName")) : QString()));
}

} // namespace kt7::ledger

/*
 * Lets the user tick a bank account's unreconciled ledger-history rows and reconcile them. A
 * db::Table on the history, filtered to the account's unreconciled rows in date order, feeds the
 * grid. Hidden columns carry the raw fields from which cellText builds the period, source, cheque
 * and description texts. Every mark command goes through writeMarks, which runs a
 * BankReconciliation call inside shell::runEdit and updates the totals line. The table is then
 * refreshed and the grid reloaded, so the grid shows the stored marks. The commands do nothing
 * until Refresh has opened the table for a bank.
 */
#include "ledger/BankRecForm.h"
#include "platform/ui/Help.h"

#include "database/CompanyDatabase.h"
#include "ledger/BankBookForm.h"
#include "shell/BrowseWindow.h"
#include "ledger/GLHistoryForm.h"
#include "ledger/JVForm.h"
#include "ledger/JournalVoucher.h"
#include "platform/report/Format.h"
#include "platform/ui/Application.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/GridRows.h"
#include "platform/ui/ListWindow.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/Scaling.h"
#include "platform/ui/WindowRegistry.h"
#include "shell/MainMenu.h"
#include "shell/MainServices.h"
#include "shell/ModuleWindows.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace kt7::ledger {
namespace {

// Help topic shared by the Help menu and the window's help key.
constexpr int kHelp = 441;
// Dataset name handed to shell::runEdit.
const QString kDataset = QStringLiteral("tblGLHist");

// Grid columns: shown first, then the fields the shown texts are made of.
enum Col { cSelect, cDate, cPeriod, cSource, cChq, cDescription, cAmount, cYear, cType, cVendor, cCustomer, cShown = cYear };

using RowText = ui::RowTextDelegate;

// The grid: Enter is the window's own key here (next line, "Select"), not "open".
class RecGrid : public ui::CursorGrid {
public:
    std::function<void()> onEnter;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        // Only when onEnter is set; otherwise Enter gets the grid's usual handling.
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && onEnter) {
            onEnter();
            return;
        }
        ui::CursorGrid::keyPressEvent(event);
    }
};

// The stored value of another column in the same row, read through EditRole rather than as
// displayed.
QVariant raw(const QModelIndex& index, int column) { return index.sibling(index.row(), column).data(Qt::EditRole); }

} // namespace

TfrmBankRec::TfrmBankRec(QWidget* parent)
    : BankWindow(QStringLiteral("frmBankRec"), QStringLiteral("Bank Reconciliation"), 24, parent), rec_(database::company()),
      names_(database::company())
{
    // The window is freed when it closes.
    setAttribute(Qt::WA_DeleteOnClose);
    db::Database& db = database::company();
    tblGLHist = std::make_unique<db::Table>(db, QStringLiteral("GLHist.DAT"));
    // Rows come in TransDate order.
    tblGLHist->setIndex(QStringLiteral("TransDate"));

    lblTotals = new QLabel;
    lblTotals->setObjectName(QStringLiteral("lblTotals"));
    topRow->addSpacing(16);
    topRow->addWidget(lblTotals, 1);

    auto* recGrid = new RecGrid;
    grid = recGrid;
    grid->setObjectName(QStringLiteral("DBGrid1"));
    const QStringList fields = {QStringLiteral("Reconciling"), QStringLiteral("TransDate"),        QStringLiteral("GLPeriod"),
                                QStringLiteral("Source"),      QStringLiteral("TransDescription"), QStringLiteral("TransDescription"),
                                QStringLiteral("Amount"),      QStringLiteral("GLYear"),           QStringLiteral("TransType"),
                                QStringLiteral("VendorID"),    QStringLiteral("CustomerID")};
    const QStringList titles = {QStringLiteral("Select"),
                                QStringLiteral("Date"),
                                QStringLiteral("Period"),
                                QStringLiteral("Source"),
                                QStringLiteral("Chq/Deposit"),
                                QStringLiteral("Description"),
                                QStringLiteral("Amount"),
                                QString(),
                                QString(),
                                QString(),
                                QString()};
    // Amounts and dates get their report formats; Reconciling shows "Yes" when true and nothing
    // when false or null.
    grid->bind(tblGLHist.get(), fields, titles, [](const QString& field, const QVariant& value) -> QVariant {
        if (field == QLatin1String("Amount")) return report::formatFloat(report::DebitCreditFormat, value.value<Money>());
        if (field == QLatin1String("TransDate")) return report::formatDate(QStringLiteral("dd mmm yy"), value.toDate());
        if (field == QLatin1String("Reconciling")) return value.toBool() ? QStringLiteral("Yes") : QString();
        return value;
    });
    // Year, type, vendor and customer only feed cellText.
    for (int c = cShown; c <= cCustomer; ++c) grid->setColumnHidden(c, true);
    auto text = [this](const QModelIndex& i) { return cellText(i); };
    // These delegates draw cellText's built text instead of the single bound field.
    grid->setItemDelegateForColumn(cPeriod, new RowText(text, grid, Qt::AlignRight));
    for (int c : {cSource, cChq, cDescription}) grid->setItemDelegateForColumn(c, new RowText(text, grid, Qt::AlignLeft));
    // Amount keeps its formatted text and is only right-aligned.
    grid->setItemDelegateForColumn(cAmount, new RowText({}, grid, Qt::AlignRight));
    grid->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    for (int c : {cPeriod, cAmount}) grid->setColumnAlignment(c, Qt::AlignRight); // titles centred
    grid->setContextMenuPolicy(Qt::ActionsContextMenu);
    root->addWidget(grid, 1);
    // Enter moves to the next line; runCommand wraps every user action below.
    recGrid->onEnter = [this] { ui::runCommand([this] { enterKey(); }); };
    // Only a click in the Select column toggles the tick; clicks elsewhere start no command here.
    connect(grid, &QAbstractItemView::clicked, this, [this](const QModelIndex& at) {
        if (at.column() == cSelect) ui::runCommand([this] { toggleCurrent(); });
    });
    connect(grid, &ui::CursorGrid::keyTyped, this, [this](QChar key) { ui::runCommand([this, key] { selectKey(key); }); });

    pnlBottom = new QWidget;
    pnlBottom->setObjectName(QStringLiteral("pnlBottom"));
    auto* bottom = new QHBoxLayout(pnlBottom);
    bottom->setContentsMargins(0, 0, 0, 0);
    auto button = [&](QPushButton*& b, const char* name, const QString& caption, const std::function<void()>& f) {
        b = new QPushButton(caption);
        b->setObjectName(QString::fromLatin1(name));
        // No button is auto-default, so none becomes the default button that Enter would press.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, [this, f] { ui::runCommand(f); });
        bottom->addWidget(b);
    };
    button(btnSelectAll, "btnSelectAll", QStringLiteral("Select &All"), [this] { btnSelectAllClick(); });
    button(btnSelectNone, "btnSelectNone", QStringLiteral("Select &None"), [this] { btnSelectNoneClick(); });
    button(btnReconcile, "btnReconcile", QStringLiteral("&Reconcile"), [this] { btnReconcileClick(); });
    bottom->addStretch();
    // Closing writes nothing more: every mark was stored when it was made.
    button(btnClose, "btnClose", QStringLiteral("&Close (Save)"), [this] { close(); });
    root->addWidget(pnlBottom);
    pnlBottom->installEventFilter(firstShowSize());
    buildMenus();

    // Column widths follow the screen's scale; the window is as wide as the grid.
    const QStringList widest = {QStringLiteral("Select"),      QStringLiteral("30 Sep 08"),   QStringLiteral("12/2050"),
                                QStringLiteral("AP Chq"),      QStringLiteral("Chq/Deposit"), QString(),
                                QStringLiteral("(999,999.99)")};
    // sizeToGrid gets the shown column count; the samples fit each column to its widest expected
    // text.
    sizeToGrid(grid, {35, 58, 47, 44, 75, 278, 82}, titles, widest, cShown, cShown + 16, cDescription);
}

TfrmBankRec::~TfrmBankRec() = default;

void TfrmBankRec::buildMenus()
{
    auto add = [this](QMenu* menu, const char* name, const QString& text, const std::function<void()>& f, const QKeySequence& key = {}) {
        return ui::addCommand(menu, QString::fromLatin1(name), text, this, f, key);
    };
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    add(file, "mnuExit", QStringLiteral("E&xit"), [this] { close(); });
    QMenu* records = menuBar()->addMenu(QStringLiteral("&Records"));
    add(records, "mnuUnreconcile", QStringLiteral("&Unreconcile All Previously Reconciled Transactions"),
        [this] { mnuUnreconcileClick(); });
    QMenu* view = menuBar()->addMenu(QStringLiteral("&View"));
    add(view, "mnuSource", QStringLiteral("&Source"), [this] { mnuSourceClick(); });
    add(view, "mnuJV", QStringLiteral("&JV"), [this] { mnuJVClick(); });
    add(
        view, "mnuRefresh", QStringLiteral("&Refresh"), [this] { mnuRefreshClick(); }, QKeySequence(Qt::Key_F5));
    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    add(help, "mnuHelp", QStringLiteral("Bank Reconciliation &Help"), [] { ui::showHelp(kHelp); });
    ui::setWindowHelp(this, kHelp);

    // Source and JV are also on the grid's context menu.
    ui::addPopupCommand(grid, QStringLiteral("popSource"), QStringLiteral("Source"), this, [this] { mnuSourceClick(); });
    ui::addPopupCommand(grid, QStringLiteral("popJV"), QStringLiteral("JV"), this, [this] { mnuJVClick(); });
}

QString TfrmBankRec::cellText(const QModelIndex& i) const
{
    const QString source = raw(i, cSource).toString();
    switch (i.column()) {
    // Period 3 of year 2024 shows "3/2024".
    case cPeriod: return QStringLiteral("%1/%2").arg(raw(i, cPeriod).toInt()).arg(raw(i, cYear).toInt());
    // The source followed by the row's TransType.
    case cSource: return source + QLatin1Char(' ') + raw(i, cType).toString();
    // The cheque number is cut from TransDescription, the field the cChq column is bound to.
    case cChq: return chequeOrDeposit(source, raw(i, cChq).toString());
    case cDescription: {
        bool found = false;
        const QString name = names_.of(source, raw(i, cVendor).toInt(), raw(i, cCustomer).toInt(), &found);
        // A row that is not AP or AR, or whose party is missing, shows its own description.
        return found ? name : raw(i, cDescription).toString();
    }
    default: return i.data(Qt::DisplayRole).toString();
    }
}

QString TfrmBankRec::cellText(int row, int column) const { return cellText(grid->model()->index(row, column)); }

void TfrmBankRec::showTotals() { lblTotals->setText(rec_.totalsText()); }

void TfrmBankRec::mnuRefreshClick()
{
    const int bankId = comboBank(cboBank);
    if (bankId == 0) {
        // No bank: the table is closed and the figures are zeroed, so the grid is empty and the
        // totals line blank.
        tblGLHist->close();
        rec_.load(0);
        grid->reload();
        showTotals();
        return;
    }
    ui::BusyCursor busy;
    db::Database& db = database::company();
    // Refilled, so banks added elsewhere appear.
    fillBankCombo(cboBank, db);
    const int account = bankGLAccountID(db, bankId);
    // Emptied so renamed vendors and customers show their new names.
    names_.clear();
    tblGLHist->setFilter(unreconciledFilter(account));
    // An open table is refreshed under the new filter; the first Refresh opens it.
    if (tblGLHist->isOpen()) tblGLHist->refresh();
    else tblGLHist->open();
    // Figures are read after the rows are, then the cursor goes to the first row.
    rec_.load(account);
    tblGLHist->first();
    grid->reload();
    showTotals();
}

void TfrmBankRec::writeMarks(const std::function<void()>& command)
{
    // A command that went through read the figures afresh; one that did not
    // reads them here, so they follow the rows the grid shows next.
    if (!shell::runEdit(kDataset, command, [this] { mnuRefreshClick(); })) rec_.load(rec_.glAccountId());
    showTotals();
}

bool TfrmBankRec::setTick(bool ticked)
{
    if (!tblGLHist->isOpen() || tblGLHist->isEmpty()) return false;
    const int id = tblGLHist->asInteger(QStringLiteral("GLHistID"));
    // A row that has the asked-for mark already (another workstation set it)
    // is left as it is; either way the grid shows what is stored now.
    bool changed = false;
    // changed stays false when the command fails or the row already had the mark asked for.
    writeMarks([&] { changed = rec_.setTicked(id, ticked); });
    // Refreshed whether or not anything changed.
    tblGLHist->refresh();
    grid->reload();
    return changed;
}

bool TfrmBankRec::shownTicked() const
{
    // What this workstation shows, which may be older than what is stored.
    return raw(grid->currentIndex(), cSelect).toBool();
}

void TfrmBankRec::toggleCurrent()
{
    if (!tblGLHist->isOpen() || tblGLHist->isEmpty()) return;
    // A click asks for the opposite of what the line shows.
    setTick(!shownTicked());
}

bool TfrmBankRec::selectKey(QChar key)
{
    // Keys count only in the Select column and only when rows are listed.
    if (!tblGLHist->isOpen() || tblGLHist->isEmpty() || grid->currentIndex().column() != cSelect) return false;
    // "Y" and "N" ask for a mark, not for a change of the one shown.
    const QChar k = key.toUpper();
    if (k == QLatin1Char('Y')) return setTick(true);
    if (k == QLatin1Char('N')) return setTick(false);
    return false;
}

void TfrmBankRec::enterKey()
{
    if (!tblGLHist->isOpen() || tblGLHist->isEmpty()) return;
    // Moves the table's cursor down one line; the grid then follows it.
    tblGLHist->next();
    grid->syncToCursor(); // the current cell is the line's "Select"
}

void TfrmBankRec::btnSelectAllClick()
{
    if (!tblGLHist->isOpen()) return;
    {
        ui::BusyCursor busy;
        writeMarks([this] { rec_.selectAll(); });
        tblGLHist->refresh();
        // Select All ends on the last line.
        tblGLHist->last();
        grid->reload();
    }
    // Focus returns to the grid once the busy cursor is gone, so ticking can go on by key.
    grid->setFocus();
}

void TfrmBankRec::btnSelectNoneClick()
{
    if (!tblGLHist->isOpen()) return;
    {
        ui::BusyCursor busy;
        writeMarks([this] { rec_.selectNone(); });
        tblGLHist->refresh();
        // Select None returns to the first line.
        tblGLHist->first();
        grid->reload();
    }
    grid->setFocus();
}

void TfrmBankRec::btnReconcileClick()
{
    if (!tblGLHist->isOpen()) return;
    {
        ui::BusyCursor busy;
        writeMarks([this] { rec_.reconcile(); });
        // This refresh drops the rows just reconciled, since the filter lists only unreconciled
        // rows.
        tblGLHist->refresh();
        tblGLHist->first();
        grid->reload();
    }
    // After Reconcile the focus moves to the bank combo.
    cboBank->setFocus();
}

void TfrmBankRec::mnuUnreconcileClick()
{
    // Needs an account loaded by Refresh.
    if (rec_.glAccountId() == 0) return;
    // Any answer but Yes leaves the rows as they are.
    if (ui::messageDlg(BankReconciliation::unreconcileQuestion(), ui::DlgType::Confirmation, ui::Yes | ui::No) != ui::Yes) return;
    ui::BusyCursor busy;
    writeMarks([this] { rec_.unreconcileAll(); });
    // The returned rows come back into the list here, since the filter is the account's
    // unreconciled rows.
    if (tblGLHist->isOpen()) tblGLHist->refresh();
    else tblGLHist->open();
    grid->reload();
}

void TfrmBankRec::mnuSourceClick()
{
    if (!tblGLHist->isOpen() || tblGLHist->isEmpty()) return;
    const GLHistoryRow row = GLHistoryRow::read(*tblGLHist);
    // JV number 0 means the row has no JV, and both commands then do nothing.
    if (row.jvNumber == 0) return;
    openHistorySource(row, [this] { mnuJVClick(); });
}

void TfrmBankRec::mnuJVClick()
{
    if (!tblGLHist->isOpen() || tblGLHist->isEmpty()) return;
    const GLHistoryRow row = GLHistoryRow::read(*tblGLHist);
    if (row.jvNumber == 0) return;
    // Without the JVs right nothing opens.
    if (!shell::commandAllowed(QStringLiteral("JVs"), QStringLiteral("JVs"))) return;
    // A false return means the JV was not found, so a warning names its number.
    if (!openHistoryJV(tblGLHist->database(), row))
        ui::messageBox(QStringLiteral("JV '%1' not found...\nIt may have been unposted and deleted.").arg(row.jvNumber), ui::appTitle(),
                       ui::OK, ui::Icon::Warning);
}

TfrmBankRec* showBankRec(int bankId)
{
    // The cast holds because the factory given here builds a TfrmBankRec.
    return static_cast<TfrmBankRec*>(showBankWindow(
        QStringLiteral("frmBankRec"), []() -> BankWindow* { return new TfrmBankRec; }, bankId));
}

} // namespace kt7::ledger

/*
 * Shows one bank's book as a read-only grid of date, Chq/Deposit, description, amount and running
 * balance. The bank combo comes from BankWindow. Refresh empties the party-name cache, then reads
 * the chosen bank's ledger account through readBankBook. showRows replaces the whole grid and
 * selects the newest line at the bottom. showBankBook goes through showBankWindow under the name
 * "frmBankBook" with the bank to show.
 */
#include "ledger/BankBookForm.h"
#include "platform/ui/Help.h"

#include "database/CompanyDatabase.h"
#include "platform/db/Query.h"
#include "platform/report/Format.h"
#include "platform/ui/Application.h"
#include "platform/ui/ListWindow.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/GridRows.h"
#include "platform/ui/Scaling.h"
#include "platform/ui/WindowRegistry.h"
#include "shell/MainMenu.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QShortcut>
#include <QTableWidget>
#include <QVBoxLayout>

namespace kt7::ledger {
namespace {

constexpr int kHelp = 440;
// Grid columns in display order; cCount is the number of columns.
enum Col { cDate, cChq, cDescription, cAmount, cBalance, cCount };

// Amounts and balances in the reports' debit/credit number format.
QString money(kt7::Money m) { return report::formatFloat(report::DebitCreditFormat, m); }

} // namespace

TfrmBankBook::TfrmBankBook(QWidget* parent)
    : BankWindow(QStringLiteral("frmBankBook"), QStringLiteral("Bank Book"), 30, parent), names_(database::company())
{
    topRow->addStretch();

    // One empty row to begin with, matching the one row showRows always keeps.
    grid = new QTableWidget(1, cCount);
    grid->setObjectName(QStringLiteral("grdBankBook"));
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setTabKeyNavigation(false);
    grid->setWordWrap(false);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setHighlightSections(false);
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    const QStringList titles = {QStringLiteral("Date"), QStringLiteral("Chq/Deposit"), QStringLiteral("Description"),
                                QStringLiteral("Amount"), QStringLiteral("Balance")};
    for (int c = 0; c < cCount; ++c) {
        auto* h = new QTableWidgetItem(titles[c]);
        // Amount and Balance titles are centred while showRows right-aligns their cells.
        h->setTextAlignment((c >= cAmount ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter);
        grid->setHorizontalHeaderItem(c, h);
    }
    root->addWidget(grid, 1);

    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    ui::addCommand(file, QStringLiteral("mnuExit"), QStringLiteral("E&xit"), this, [this] { close(); });
    QMenu* view = menuBar()->addMenu(QStringLiteral("&View"));
    ui::addCommand(
        view, QStringLiteral("mnuRefresh"), QStringLiteral("&Refresh"), this, [this] { mnuRefreshClick(); }, QKeySequence(Qt::Key_F5));
    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    ui::addCommand(help, QStringLiteral("mnuHelp"), QStringLiteral("Bank Book &Help"), this, [] { ui::showHelp(kHelp); });
    ui::setWindowHelp(this, kHelp);

    // Column widths and the row height follow the screen's scale; the window is as wide as the grid.
    const QStringList widest = {QStringLiteral("30 Sep 08"), QStringLiteral("Chq/Deposit"), QString(), QStringLiteral("(999,999.99)"),
                                QStringLiteral("(9,999,999.99)")};
    grid->horizontalHeader()->setStretchLastSection(true);
    // The samples give each column a width that fits its widest expected text; Description has no
    // sample.
    sizeToGrid(grid, {58, 75, 278, 82, 82}, titles, widest, cCount, cCount + 4, cDescription);
}

TfrmBankBook::~TfrmBankBook() = default;

void TfrmBankBook::mnuRefreshClick()
{
    const int bankId = comboBank(cboBank);
    if (bankId == 0) return;
    ui::BusyCursor busy;
    db::Database& db = database::company();
    // Emptied before each read, so vendors and customers renamed since the last refresh show their
    // new names.
    names_.clear();
    showRows(readBankBook(db, bankGLAccountID(db, bankId), names_));
}

void TfrmBankBook::showRows(const BankBook& book)
{
    grid->clearContents();
    // An empty book still leaves one blank row, so the selection step below has a row 0 to select.
    grid->setRowCount(std::max<int>(1, int(book.rows.size())));
    for (int r = 0; r < book.rows.size(); ++r) {
        const BankBookRow& row = book.rows[r];
        // Dates as "dd mmm yy", e.g. "30 Sep 08".
        const QString cells[cCount] = {report::formatDate(QStringLiteral("dd mmm yy"), row.date), row.chequeOrDeposit, row.description,
                                       money(row.amount), money(row.balance)};
        for (int c = 0; c < cCount; ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            item->setTextAlignment((c >= cAmount ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
            grid->setItem(r, c, item);
        }
    }
    // The newest line at the bottom of the view, and selected.
    const int last = grid->rowCount() - 1;
    grid->setCurrentCell(last, 0);
    grid->scrollToBottom();
}

TfrmBankBook* showBankBook(int bankId)
{
    // The cast holds because the factory given here builds a TfrmBankBook.
    return static_cast<TfrmBankBook*>(showBankWindow(
        QStringLiteral("frmBankBook"), []() -> BankWindow* { return new TfrmBankBook; }, bankId));
}

} // namespace kt7::ledger

#include "ledger/BankBookForm.h"
#include "platform/ui/Help.h"

#include "database/CompanyDatabase.h"
#include "platform/db/Query.h"
#include "platform/report/Format.h"
#include "platform/ui/Application.h"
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
enum Col { cDate, cChq, cDescription, cAmount, cBalance, cCount };

QString money(kt7::Money m) { return report::formatFloat(report::DebitCreditFormat, m); }

} // namespace

void fillBankCombo(QComboBox* combo, db::Database& db)
{
    const int chosen = comboBank(combo);
    const QSignalBlocker quiet(combo);
    combo->clear();
    db::Query q(db);
    q.lines() << R"(SELECT "BankID", "BankName" FROM "Bank" ORDER BY "BankID")";
    q.open();
    QList<QPair<QString, int>> banks;
    while (q.next()) banks.append({q.asString(QStringLiteral("BankName")), q.asInteger(QStringLiteral("BankID"))});
    // By name regardless of case, as the banks list shows them.
    std::stable_sort(banks.begin(), banks.end(), [](const auto& a, const auto& b) {
        return QString::compare(a.first, b.first, Qt::CaseInsensitive) < 0;
    });
    for (const auto& [name, id] : banks) combo->addItem(name, id);
    setComboBank(combo, chosen);
}

void setComboBank(QComboBox* combo, int bankId)
{
    const QSignalBlocker quiet(combo);
    combo->setCurrentIndex(bankId ? combo->findData(bankId) : -1);
}

int comboBank(const QComboBox* combo) { return combo->currentIndex() < 0 ? 0 : combo->currentData().toInt(); }

TfrmBankBook::TfrmBankBook(QWidget* parent) : QMainWindow(parent), names_(database::company())
{
    ui::registerWindow(this, QStringLiteral("frmBankBook"));
    setWindowTitle(QStringLiteral("Bank Book"));

    auto* central = new QWidget;
    auto* root = new QVBoxLayout(central);
    pnlTop = new QWidget;
    pnlTop->setObjectName(QStringLiteral("pnlTop"));
    auto* top = new QHBoxLayout(pnlTop);
    top->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(QStringLiteral("&Bank:"));
    cboBank = new QComboBox;
    cboBank->setObjectName(QStringLiteral("cboBank"));
    cboBank->setMinimumContentsLength(30);
    label->setBuddy(cboBank);
    top->addWidget(label);
    top->addWidget(cboBank);
    top->addStretch();
    root->addWidget(pnlTop);
    firstShowSize_ = new ui::FirstShowSize(this, pnlTop);
    connect(cboBank, &QComboBox::activated, this, [this] { run([this] { mnuRefreshClick(); }); });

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
        h->setTextAlignment((c >= cAmount ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter);
        grid->setHorizontalHeaderItem(c, h);
    }
    root->addWidget(grid, 1);
    setCentralWidget(central);

    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    QAction* exit = file->addAction(QStringLiteral("E&xit"));
    exit->setObjectName(QStringLiteral("mnuExit"));
    connect(exit, &QAction::triggered, this, &QWidget::close);
    QMenu* view = menuBar()->addMenu(QStringLiteral("&View"));
    QAction* refresh = view->addAction(QStringLiteral("&Refresh"));
    refresh->setObjectName(QStringLiteral("mnuRefresh"));
    refresh->setShortcut(QKeySequence(Qt::Key_F5));
    connect(refresh, &QAction::triggered, this, [this] { run([this] { mnuRefreshClick(); }); });
    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    QAction* helpItem = help->addAction(QStringLiteral("Bank Book &Help"));
    helpItem->setObjectName(QStringLiteral("mnuHelp"));
    connect(helpItem, &QAction::triggered, this, [] { ui::showHelp(kHelp); });
    ui::setWindowHelp(this, kHelp);

    // Column widths and the row height follow the screen's scale; the window is as wide as the grid.
    const double scale = ui::scaleFactorForDpi(logicalDpiX());
    const int designed[cCount] = {58, 75, 278, 82, 82};
    const QStringList widest = {QStringLiteral("30 Sep 08"), QStringLiteral("Chq/Deposit"), QString(),
                                QStringLiteral("(999,999.99)"), QStringLiteral("(9,999,999.99)")};
    const QFontMetrics head(grid->horizontalHeader()->font()), body(grid->font());
    int total = 0;
    for (int c = 0; c < cCount; ++c) {
        const int w = std::max({ui::scaled(designed[c], scale), head.horizontalAdvance(titles[c]) + 12,
                                body.horizontalAdvance(widest[c]) + 12});
        grid->setColumnWidth(c, w);
        total += w;
    }
    grid->horizontalHeader()->setStretchLastSection(true);
    const QMargins m = root->contentsMargins();
    resize(total + cCount + 4 + std::max(ui::scaled(16, scale), grid->verticalScrollBar()->sizeHint().width())
               + 2 * grid->frameWidth() + m.left() + m.right(),
           400);
    fillBankCombo(cboBank, database::company());
}

TfrmBankBook::~TfrmBankBook() = default;

void TfrmBankBook::run(const std::function<void()>& command)
{
    try {
        command();
    } catch (const std::exception& e) {
        ui::showFailure(e);
    }
}

void TfrmBankBook::SetBankID(int bankId)
{
    fillBankCombo(cboBank, database::company());
    setComboBank(cboBank, bankId);
}

void TfrmBankBook::SetDefaultBankID() { SetBankID(defaultBankID(database::company())); }

void TfrmBankBook::FormShow() { mnuRefreshClick(); }

void TfrmBankBook::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    firstShowSize_->onShow(grid, 12 - 1); // 12 rows with the title row
    run([this] { FormShow(); });
}

void TfrmBankBook::mnuRefreshClick()
{
    const int bankId = comboBank(cboBank);
    if (bankId == 0) return;
    ui::BusyCursor busy;
    db::Database& db = database::company();
    names_.clear();
    showRows(readBankBook(db, bankGLAccountID(db, bankId), names_));
}

void TfrmBankBook::showRows(const BankBook& book)
{
    grid->clearContents();
    grid->setRowCount(std::max<int>(1, int(book.rows.size())));
    for (int r = 0; r < book.rows.size(); ++r) {
        const BankBookRow& row = book.rows[r];
        const QString cells[cCount] = {report::formatDate(QStringLiteral("dd mmm yy"), row.date), row.chequeOrDeposit,
                                       row.description, money(row.amount), money(row.balance)};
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
    ui::BusyCursor busy;
    auto* w = ui::findWindow<TfrmBankBook>(QStringLiteral("frmBankBook"));
    if (!w) w = new TfrmBankBook;
    if (bankId) w->SetBankID(bankId);
    else w->SetDefaultBankID();
    if (w->isMinimized()) w->showNormal();
    if (w->isVisible()) w->FormShow();
    w->show();
    w->raise();
    w->activateWindow();
    return w;
}

} // namespace kt7::ledger

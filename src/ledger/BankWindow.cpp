/*
 * Shared base for the bank book and reconciliation windows, plus the bank combo helpers. The
 * constructor registers the window by name, builds the top panel with the combo and fills it, and
 * a bank picked in the combo runs the subclass's refresh. sizeToGrid records the grid and its
 * descriptive column so that showEvent can size it on the first show, and every show refreshes.
 * showBankWindow finds or makes the window, chooses its bank and brings it to the front.
 */
#include "ledger/BankWindow.h"
#include "database/LookupSources.h"
#include "platform/ui/LookupCombo.h"

#include "database/CompanyDatabase.h"
#include "ledger/BankBook.h"
#include "shell/BrowseWindow.h"
#include "platform/db/Query.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/GridRows.h"
#include "platform/ui/ListWindow.h"
#include "platform/ui/Scaling.h"
#include "platform/ui/WindowRegistry.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

namespace kt7::ledger {

void fillBankCombo(ui::LookupCombo* combo, db::Database& db)
{
    // The choice is read before the refill, because fillLookup replaces the items; it is restored
    // afterwards where that bank is still listed.
    const int chosen = comboBank(combo);
    // Signals stay blocked while refilling and restoring, so neither emits keyChosen and starts a
    // refresh part-way through.
    const QSignalBlocker quiet(combo);
    // By name regardless of case, as the banks list shows them.
    ui::fillLookup(combo, db, database::lookups::banks());
    setComboBank(combo, chosen);
}

void setComboBank(ui::LookupCombo* combo, int bankId)
{
    // Choosing in code also stays silent, so it triggers no refresh; the window reads the bank on
    // its next refresh.
    const QSignalBlocker quiet(combo);
    combo->chooseKey(bankId);
}

int comboBank(const ui::LookupCombo* combo) { return combo->chosenKey().toInt(); }

BankWindow::BankWindow(const QString& objectName, const QString& caption, int comboChars, QWidget* parent) : QMainWindow(parent)
{
    ui::registerWindow(this, objectName);
    setWindowTitle(caption);
    auto* central = new QWidget;
    root = new QVBoxLayout(central);
    pnlTop = new QWidget;
    pnlTop->setObjectName(QStringLiteral("pnlTop"));
    topRow = new QHBoxLayout(pnlTop);
    topRow->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(QStringLiteral("&Bank:"));
    cboBank = new ui::LookupCombo;
    cboBank->setObjectName(QStringLiteral("cboBank"));
    cboBank->setMinimumContentsLength(comboChars);
    label->setBuddy(cboBank);
    topRow->addWidget(label);
    topRow->addWidget(cboBank);
    root->addWidget(pnlTop);
    setCentralWidget(central);
    firstShowSize_ = new ui::FirstShowSize(this, pnlTop);
    // Only a user's pick reaches this, since the helpers above block the combo's signals.
    connect(cboBank, &ui::LookupCombo::keyChosen, this, [this] { ui::runCommand([this] { mnuRefreshClick(); }); });
    fillBankCombo(cboBank, database::company());
}

BankWindow::~BankWindow() = default;

void BankWindow::sizeToGrid(QTableView* grid, const QList<int>& designed, const QStringList& titles, const QStringList& widest, int counted,
                            int extra, int descriptive)
{
    grid_ = grid;
    descriptive_ = descriptive;
    // The column widths and the window width are scaled by the same factor, taken from the
    // screen's logical DPI.
    const double scale = ui::scaleFactorForDpi(logicalDpiX());
    const int total = ui::fitColumnWidths(grid, designed, titles, widest, scale, counted);
    const QMargins m = root->contentsMargins();
    // The width covers the counted columns plus `extra` and the layout's left and right margins;
    // 400 is only the starting height.
    resize(ui::browseWindowWidth(grid, total, extra, scale, m.left(), m.right()), 400);
}

void BankWindow::SetBankID(int bankId)
{
    // The combo is refilled first so that a bank added since the window opened can be chosen.
    fillBankCombo(cboBank, database::company());
    setComboBank(cboBank, bankId);
}

void BankWindow::SetDefaultBankID() { SetBankID(defaultBankID(database::company())); }

void BankWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Only windows that called sizeToGrid get the first-show sizing; 11 data rows plus the title
    // row make twelve.
    if (grid_) firstShowSize_->onShow(grid_, 12 - 1, descriptive_); // 12 rows with the title row
    ui::runCommand([this] { FormShow(); });
}

BankWindow* showBankWindow(const QString& objectName, BankWindow* (*make)(), int bankId)
{
    ui::BusyCursor busy;
    auto* w = ui::findWindow<BankWindow>(objectName);
    if (!w) w = make();
    // A zero bankId falls back to the first bank of the home currency.
    if (bankId) w->SetBankID(bankId);
    else w->SetDefaultBankID();
    shell::bringToFront(w, [w] { w->FormShow(); });
    return w;
}

} // namespace kt7::ledger

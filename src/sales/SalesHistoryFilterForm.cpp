/*
 * Builds the Sales History filter dialog and turns its widgets into a SalesHistoryChoice that OK
 * hands to the Sales History window. The dialog keeps a year and period apart from a date range.
 * Typing into a date ticks "All" on both the year and the period. Editing a year or period clears
 * both dates. The writingDates_ flag stops the dialog's own date writes from counting as edits.
 * Each show refills the lookups and snapshots every widget into saved_, which Cancel, Esc and the
 * close box put back before closing. Reset empties the choices and sets the year to the company's
 * fiscal year.
 */
#include "sales/SalesHistoryFilterForm.h"
#include "platform/ui/LookupCombo.h"

#include "database/CompanyDatabase.h"
#include "database/LookupSources.h"
#include "inventory/ItemNumbers.h"
#include "platform/ui/Application.h"
#include "platform/ui/DialogButtons.h"
#include "platform/ui/ListWindow.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/Placement.h"
#include "platform/ui/TypedBoxes.h"
#include "platform/ui/WindowRegistry.h"
#include "platform/ui/FieldWidth.h"
#include "sales/SalesHistoryForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QToolButton>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kt7::sales {

void selectById(ui::LookupCombo* combo, int id) { combo->chooseKey(id); }

namespace {

// The chosen key as a number; QVariant::toInt gives 0 for a key that is not a number, and 0 is
// what the choice treats as not chosen.
int idOf(const ui::LookupCombo* combo) { return combo->chosenKey().toInt(); }

// The combo is sized to show `chars` characters: 30 for salesman, customer and item type, and 24
// for the item combo that shares its row with the number edit.
ui::LookupCombo* lookupCombo(const char* name, int chars)
{
    auto* c = new ui::LookupCombo;
    c->setObjectName(QString::fromLatin1(name));
    c->setMinimumContentsLength(chars);
    c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    return c;
}

} // namespace

TfrmSalesHistoryFilter::TfrmSalesHistoryFilter(QWidget* parent) : QDialog(parent)
{
    // Registered by name so instance() finds this dialog again rather than building a second one,
    // which keeps the last choices between uses.
    ui::registerWindow(this, QStringLiteral("frmSalesHistoryFilter"));
    setWindowTitle(QStringLiteral("Sales History Filter"));
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    auto* root = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    cboSalesman = lookupCombo("cboSalesman", 30);
    form->addRow(QStringLiteral("Salesman:"), cboSalesman);
    cboCustomer = lookupCombo("cboCustomer", 30);
    form->addRow(QStringLiteral("Customer:"), cboCustomer);
    cboItemType = lookupCombo("cboItemType", 30);
    form->addRow(QStringLiteral("Item Type:"), cboItemType);
    auto* item = new QHBoxLayout;
    editItem = new QLineEdit;
    editItem->setObjectName(QStringLiteral("editItem"));
    ui::limitToWidth(editItem, 20);
    // The number edit is ten 'W' widths wide; the item combo beside it is added with stretch 1 and
    // takes the rest of the row.
    editItem->setFixedWidth(fontMetrics().horizontalAdvance(QLatin1Char('W')) * 10);
    cboItem = lookupCombo("cboItem", 24);
    item->addWidget(editItem);
    item->addWidget(cboItem, 1);
    form->addRow(QStringLiteral("Item:"), item);
    yearBox = new ledger::AllNumberBox(ledger::AllNumberBox::Kind::Year, QStringLiteral("editYear"), QStringLiteral("UpDownYear"),
                                       QStringLiteral("chkYearAll"));
    form->addRow(QStringLiteral("Year:"), yearBox);
    periodBox = new ledger::AllNumberBox(ledger::AllNumberBox::Kind::Period, QStringLiteral("editPeriod"), QStringLiteral("UpDownPeriod"),
                                         QStringLiteral("chkPeriodAll"));
    form->addRow(QStringLiteral("Period:"), periodBox);
    auto dateEdit = [this](const char* name, const char* caption) {
        auto* e = new ui::DateEdit;
        e->setObjectName(QString::fromLatin1(name));
        e->setDisplayFormat(QStringLiteral("dd MMM yy"));
        e->setCalendarCaption(QString::fromLatin1(caption));
        e->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("30 Sep 2008")) + 40);
        // The filter lets eventFilter see keys typed into the date edit, even ones that leave its
        // text unchanged.
        e->installEventFilter(this);
        // A date chosen or typed replaces the year and period.
        connect(e, &QLineEdit::textChanged, this, [this](const QString& text) {
            // An empty text never ticks All, so clearing a date leaves the year and period as they
            // are.
            if (!writingDates_ && !text.isEmpty()) tickAll();
        });
        return e;
    };
    editDateFrom = dateEdit("editDateFrom", "Date From");
    form->addRow(QStringLiteral("From:"), editDateFrom);
    editDateTo = dateEdit("editDateTo", "Date To");
    form->addRow(QStringLiteral("To:"), editDateTo);
    editInvoiceNo = new QLineEdit;
    editInvoiceNo->setObjectName(QStringLiteral("editInvoiceNo"));
    ui::limitToWidth(editInvoiceNo, 10);
    // Twelve digit widths plus 8 pixels.
    editInvoiceNo->setFixedWidth(fontMetrics().horizontalAdvance(QLatin1Char('9')) * 12 + 8);
    form->addRow(QStringLiteral("Invoice no.:"), editInvoiceNo);
    root->addLayout(form);

    ui::addResetOkCancelRow(this, root, btnReset, btnOK, btnCancel,
                            {[this] { btnResetClick(); }, [this] { btnOKClick(); }, [this] { btnCancelClick(); }});
    // Built after the button row, because setQuiet is given btnReset and btnReset only exists once
    // addResetOkCancelRow has run.
    item_ = new ui::NumberNameChoice(editItem, cboItem, inventory::itemNumberLookups(), this);
    item_->setQuiet(btnReset);
    // Typing a year or period replaces a date range.
    for (ledger::AllNumberBox* box : {yearBox, periodBox}) {
        connect(box->edit, &QLineEdit::textEdited, this, [this] { clearDates(); });
        connect(box->up, &QToolButton::pressed, this, [this] { clearDates(); });
        connect(box->down, &QToolButton::pressed, this, [this] { clearDates(); });
        // Only unticking All clears the dates; ticking it again keeps any date range.
        connect(box->chkAll, &QCheckBox::toggled, this, [this](bool on) {
            if (!on) clearDates();
        });
    }
    db::Database& db = database::company();
    // Each lookup starts with an empty entry keyed 0, so "nothing chosen" reads back as 0 through
    // idOf.
    ui::fillLookup(cboSalesman, db, database::lookups::salesmen(), ui::EmptyFirst{0});
    ui::fillLookup(cboCustomer, db, database::lookups::customers(), ui::EmptyFirst{0});
    ui::fillLookup(cboItemType, db, database::lookups::itemTypes(), ui::EmptyFirst{0});
    ui::fillLookup(cboItem, db, database::lookups::items(), ui::EmptyFirst{0});
}

TfrmSalesHistoryFilter* TfrmSalesHistoryFilter::instance()
{
    if (auto* w = ui::findWindow<TfrmSalesHistoryFilter>(QStringLiteral("frmSalesHistoryFilter"))) return w;
    return new TfrmSalesHistoryFilter;
}

void TfrmSalesHistoryFilter::fillLookups()
{
    for (ui::LookupCombo* c : {cboSalesman, cboCustomer, cboItemType, cboItem}) ui::refillLookup(c);
}

int TfrmSalesHistoryFilter::GetSalesmanID() const { return idOf(cboSalesman); }
int TfrmSalesHistoryFilter::GetItemID() const { return idOf(cboItem); }
int TfrmSalesHistoryFilter::GetCustomerID() const { return idOf(cboCustomer); }
int TfrmSalesHistoryFilter::GetItemTypeID() const { return idOf(cboItemType); }

void TfrmSalesHistoryFilter::setItemID(int itemId) { item_->set(itemId); }

void TfrmSalesHistoryFilter::setDates(QDate from, QDate to)
{
    // The flag is held across both writes so the textChanged handler does not tick All for a clear
    // or a restore.
    writingDates_ = true;
    editDateFrom->setDate(from);
    editDateTo->setDate(to);
    writingDates_ = false;
}

void TfrmSalesHistoryFilter::clearDates() { setDates({}, {}); }

void TfrmSalesHistoryFilter::tickAll()
{
    // Both boxes go to All, so a date range is never narrowed further by a leftover year or
    // period.
    yearBox->setAll(true);
    periodBox->setAll(true);
}

SalesHistoryChoice TfrmSalesHistoryFilter::choice()
{
    // The typed boxes and the year and period edits are finished as if left before anything is
    // read, so text still being typed is part of the choice.
    ui::takeTypedBoxes(this);
    yearBox->editExit();
    periodBox->editExit();
    SalesHistoryChoice c;
    c.salesmanId = GetSalesmanID();
    c.itemId = GetItemID();
    c.customerId = GetCustomerID();
    c.itemTypeId = GetItemTypeID();
    c.year = yearBox->value();
    c.period = periodBox->value();
    c.invoiceNo = editInvoiceNo->text();
    c.dateFrom = editDateFrom->typedDate();
    c.dateTo = editDateTo->typedDate();
    return c;
}

void TfrmSalesHistoryFilter::btnOKClick()
{
    // The choice is taken first: if it raises, nothing is applied and the dialog stays open.
    const SalesHistoryChoice c = choice();
    ui::BusyCursor busy;
    TfrmSalesHistory* w = TfrmSalesHistory::instance();
    w->applyChoice(c);
    cboSalesman->setFocus();
    // The dialog goes first, so the window is placed on the screen as every list is, not around it.
    accept();
    if (w->isMinimized()) w->showNormal();
    // show() on a window that is already visible sends no show event, so FormShow is called here;
    // a newly shown window gets it from its own showEvent.
    if (w->isVisible()) w->FormShow();
    w->show();
    w->raise();
    w->activateWindow();
}

void TfrmSalesHistoryFilter::btnCancelClick()
{
    // Puts back the snapshot taken in showEvent, then hides the dialog through the base reject so
    // the exec loop returns as cancelled.
    selectById(cboSalesman, saved_.salesman);
    selectById(cboCustomer, saved_.customer);
    selectById(cboItemType, saved_.itemType);
    setItemID(saved_.item);
    yearBox->restore(saved_.year);
    periodBox->restore(saved_.period);
    editInvoiceNo->setText(saved_.invoiceNo);
    setDates(saved_.from, saved_.to);
    cboSalesman->setFocus();
    QDialog::reject();
}

// Routes Esc and the close box through the restore instead of the base reject alone.
void TfrmSalesHistoryFilter::reject() { btnCancelClick(); }

void TfrmSalesHistoryFilter::btnResetClick()
{
    fillLookups();
    for (ui::LookupCombo* c : {cboSalesman, cboCustomer, cboItemType, cboItem}) c->chooseNone();
    item_->clear();
    // Example: a fiscal year of 2008 sets the year box to 2008; a result of 0 or below sets it to
    // 1997.
    const int fy = ledger::companyFiscalYear(database::company());
    yearBox->setValue(fy > 0 ? fy : 1997);
    periodBox->setAll(true);
    editInvoiceNo->clear();
    clearDates();
    // Focus is set only while the dialog is on screen.
    if (isVisible()) cboSalesman->setFocus();
}

void TfrmSalesHistoryFilter::showFor(QWidget* window)
{
    ui::centreOver(this, window);
    // Runs modally over the window, with no reset, so the last choices show again.
    exec();
}

void TfrmSalesHistoryFilter::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    try {
        // A failure while refilling the lookups is ignored, and the dialog opens with the lists it
        // already had.
        fillLookups();
    } catch (...) {
    }
    if (!shownOnce_) {
        shownOnce_ = true;
        // Only on the first show, and only when no year text was saved and the year is on All,
        // does the year default to the fiscal year.
        if (saved_.year.text.isEmpty() && yearBox->all()) {
            const int fy = ledger::companyFiscalYear(database::company());
            yearBox->setValue(fy > 0 ? fy : 1997);
        }
    }
    // The snapshot is taken at every show, after the first-show default, so Cancel returns exactly
    // to what the dialog opened with.
    saved_.salesman = GetSalesmanID();
    saved_.item = GetItemID();
    saved_.customer = GetCustomerID();
    saved_.itemType = GetItemTypeID();
    saved_.year = yearBox->state();
    saved_.period = periodBox->state();
    saved_.invoiceNo = editInvoiceNo->text();
    try {
        // If reading a date raises, the dates from the previous snapshot are kept.
        saved_.from = editDateFrom->date();
        saved_.to = editDateTo->date();
    } catch (...) {
    }
    // The item number is selected so that typing replaces it.
    editItem->selectAll();
}

bool TfrmSalesHistoryFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        // Any key typed into a date (Ctrl+Enter, the calendar's key, aside)
        // means dates rather than a year and period, changed text or not.
        const bool ctrlEnter = (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && (k->modifiers() & Qt::ControlModifier);
        if ((watched == editDateFrom || watched == editDateTo) && !k->text().isEmpty() && !ctrlEnter) tickAll();
    }
    // The key is never consumed here and still reaches the date edit.
    return QDialog::eventFilter(watched, event);
}

} // namespace kt7::sales

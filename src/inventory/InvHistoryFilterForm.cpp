/*
 * Adds a transaction type, a year and a period to the shared inventory filter, and turns the
 * dialog's state into an InvHistoryChoice for the Inventory History window. showFor refreshes the
 * lists, remembers the state for Cancel and runs the dialog modally. OK reads the choice and
 * applies it to that window; a choice that raises leaves the dialog open.
 */
#include "inventory/InvHistoryFilterForm.h"

#include "inventory/InvHistoryForm.h"
#include "platform/ui/NameCombo.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/Placement.h"
#include "platform/ui/WindowRegistry.h"

#include <QComboBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLineEdit>

namespace kt7::inventory {

TfrmInvHistoryFilter::TfrmInvHistoryFilter(QWidget* parent)
    : InvFilterDialog(QStringLiteral("frmInvHistoryFilter"), QStringLiteral("Inventory History Filter"), parent)
{
    cboTransType = new ui::NameCombo;
    cboTransType->setObjectName(QStringLiteral("cboTransType"));
    // The index is the IHist TransType: 1 Adjustments, 2 Sales, 3 PO Receipts; 0, the blank entry,
    // means any type.
    cboTransType->addItems({QString(), QStringLiteral("Adjustments"), QStringLiteral("Sales"), QStringLiteral("PO Receipts")});
    form->addRow(QStringLiteral("Transaction Type:"), cboTransType);
    yearBox = new ledger::AllNumberBox(ledger::AllNumberBox::Kind::Year, QStringLiteral("editYear"), QStringLiteral("UpDownYear"),
                                       QStringLiteral("chkYearAll"));
    form->addRow(QStringLiteral("Year:"), yearBox);
    periodBox = new ledger::AllNumberBox(ledger::AllNumberBox::Kind::Period, QStringLiteral("editPeriod"), QStringLiteral("UpDownPeriod"),
                                         QStringLiteral("chkPeriodAll"));
    form->addRow(QStringLiteral("Period:"), periodBox);
    // Called last so the buttons sit below the rows added here.
    finishLayout();
}

TfrmInvHistoryFilter* TfrmInvHistoryFilter::instance()
{
    // The window registered by the base constructor is reused, so every caller shares one dialog
    // and its remembered choices.
    if (auto* w = ui::findWindow<TfrmInvHistoryFilter>(QStringLiteral("frmInvHistoryFilter"))) return w;
    return new TfrmInvHistoryFilter;
}

InvHistoryChoice TfrmInvHistoryFilter::choice()
{
    takeTypedItem();
    InvHistoryChoice c;
    c.itemId = GetItemID();
    c.warehouseId = GetWarehouseID();
    // An index of -1 (nothing chosen) counts as no type.
    c.transType = std::max(0, cboTransType->currentIndex());
    // A year or period still being edited is taken as leaving the box would take it, before its
    // value is read.
    if (yearBox->edit->hasFocus()) yearBox->editExit();
    if (periodBox->edit->hasFocus()) periodBox->editExit();
    c.year = yearBox->checkedValue();
    c.period = periodBox->checkedValue();
    return c;
}

void TfrmInvHistoryFilter::remember()
{
    InvFilterDialog::remember();
    savedType_ = cboTransType->currentIndex();
    savedYear_ = yearBox->state();
    savedPeriod_ = periodBox->state();
}

void TfrmInvHistoryFilter::restoreRemembered()
{
    InvFilterDialog::restoreRemembered();
    cboTransType->setCurrentIndex(savedType_);
    yearBox->restore(savedYear_);
    periodBox->restore(savedPeriod_);
}

void TfrmInvHistoryFilter::prepareFor(TfrmInvHistory* window)
{
    window_ = window;
    fillLists();
    // Remembered after the lists are refilled, so Cancel returns to the state the dialog was shown
    // with.
    remember();
}

void TfrmInvHistoryFilter::showFor(TfrmInvHistory* window)
{
    prepareFor(window);
    adjustSize();
    if (window) ui::centreOver(this, window);
    exec();
}

void TfrmInvHistoryFilter::btnOKClick()
{
    const InvHistoryChoice c = choice();
    if (window_) {
        ui::BusyCursor busy;
        window_->applyChoice(c);
        // FormShow sets the window's caption to show whether it is filtered.
        window_->FormShow();
    }
    editItem->setFocus();
    accept();
}

void TfrmInvHistoryFilter::btnResetClick()
{
    InvFilterDialog::btnResetClick();
    cboTransType->setCurrentIndex(0);
    yearBox->setAll(true);
    periodBox->setAll(true);
}

void TfrmInvHistoryFilter::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Delete && cboTransType->hasFocus()) {
        // Delete on the type combo sets it back to the blank entry, meaning any type.
        cboTransType->setCurrentIndex(0);
        return;
    }
    InvFilterDialog::keyPressEvent(event);
}

} // namespace kt7::inventory

/*
 * A modal filter dialog shared by both browsers: one instance per totals source, looked up by its
 * window name and created on first use. showFor records the target browser and the controls'
 * current state before showing. OK reads the choice, applies it to the browser and shows the
 * browser again; Cancel, Escape or closing put the saved state back, so the controls keep matching
 * the filter last applied.
 */
#include "ledger/GLBalancesFilterForm.h"
#include "platform/ui/NameCombo.h"
#include "platform/ui/Placement.h"

#include "ledger/GLAccountSearchForm.h"
#include "platform/ui/Application.h"
#include "platform/ui/DialogButtons.h"
#include "platform/ui/ListWindow.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/WindowRegistry.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace kt7::ledger {

TfrmGLBalancesFilter::TfrmGLBalancesFilter(const QString& objectName, const QString& caption, QWidget* parent) : QDialog(parent)
{
    ui::registerWindow(this, objectName);
    setWindowTitle(caption);
    auto* root = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    cboAccountType = new ui::NameCombo;
    cboAccountType->setObjectName(QStringLiteral("cboAccountType"));
    // The blank item sits at index 0, so the item at index n stands for account type n, the index
    // choice passes on as the type.
    cboAccountType->addItem(QString());
    cboAccountType->addItems(accountTypeWords());
    form->addRow(QStringLiteral("Type:"), cboAccountType);
    yearBox =
        new AllNumberBox(AllNumberBox::Kind::Year, QStringLiteral("editYear"), QStringLiteral("UpDownYear"), QStringLiteral("chkYearAll"));
    form->addRow(QStringLiteral("Year:"), yearBox);
    root->addLayout(form);
    QHBoxLayout* buttons = ui::resetOkCancelRow(this, btnReset, btnOK, btnCancel);
    root->addLayout(buttons);
    // The dialog keeps the size its layout needs and cannot be resized.
    root->setSizeConstraint(QLayout::SetFixedSize);
    connect(btnReset, &QPushButton::clicked, this, [this] { btnResetClick(); });
    // OK runs through ui::runCommand, as the browser commands do, since reading the choice can
    // raise before the dialog closes.
    connect(btnOK, &QPushButton::clicked, this, [this] { ui::runCommand([this] { btnOKClick(); }); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });
}

QString filterDialogName(BalanceSource source)
{
    // Each source gets its own name, so GL Totals and GL Budget keep separate dialogs and separate
    // settings.
    return source == BalanceSource::Actual ? QStringLiteral("frmGLBalancesFilter") : QStringLiteral("frmGLBudgetFilter");
}

TfrmGLBalancesFilter* filterDialogFor(const GLBalanceBrowser* window)
{
    const QString name = filterDialogName(window->source());
    // An existing dialog is reused, so its controls still hold the last choice.
    if (auto* w = ui::findWindow<TfrmGLBalancesFilter>(name)) return w;
    return new TfrmGLBalancesFilter(name, window->source() == BalanceSource::Actual ? QStringLiteral("GL Totals Filter")
                                                                                    : QStringLiteral("GL Budget Filter"));
}

BalanceFilter TfrmGLBalancesFilter::choice()
{
    // A year still being typed is committed through editExit before the value is read.
    if (yearBox->edit->hasFocus()) yearBox->editExit();
    BalanceFilter f;
    // No selection (-1) is clamped to 0, any type.
    f.accountType = std::max(0, cboAccountType->currentIndex());
    f.year = yearBox->checkedValue();
    return f;
}

void TfrmGLBalancesFilter::prepareFor(GLBalanceBrowser* window)
{
    window_ = window;
    // Saved so Cancel can put the controls back as they were when the dialog opened.
    savedType_ = cboAccountType->currentIndex();
    savedYear_ = yearBox->state();
}

void TfrmGLBalancesFilter::showFor(GLBalanceBrowser* window)
{
    prepareFor(window);
    adjustSize();
    // Centred only when there is a browser to centre over.
    if (window) ui::centreOver(this, window);
    exec();
}

void TfrmGLBalancesFilter::btnOKClick()
{
    const BalanceFilter f = choice(); // raises with the dialog still open
    // Without a browser OK only closes the dialog.
    if (window_) {
        ui::BusyCursor busy;
        window_->applyFilter(f);
        window_->FormShow();
    }
    // Focus returns to the type box so the next show starts there.
    cboAccountType->setFocus();
    accept();
}

void TfrmGLBalancesFilter::btnCancelClick()
{
    cboAccountType->setCurrentIndex(savedType_);
    yearBox->restore(savedYear_);
    cboAccountType->setFocus();
    QDialog::reject();
}

// Escape and the close button call reject, so they also restore the saved state.
void TfrmGLBalancesFilter::reject() { btnCancelClick(); }

void TfrmGLBalancesFilter::btnResetClick()
{
    cboAccountType->setCurrentIndex(0);
    // The year set to All means no year condition.
    yearBox->setAll(true);
    // Focus is set only while shown.
    if (isVisible()) cboAccountType->setFocus();
}

void TfrmGLBalancesFilter::keyPressEvent(QKeyEvent* event)
{
    // Delete in the type box clears it to the blank item, any type, instead of the default
    // handling.
    if (event->key() == Qt::Key_Delete && cboAccountType->hasFocus()) {
        cboAccountType->setCurrentIndex(0);
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace kt7::ledger

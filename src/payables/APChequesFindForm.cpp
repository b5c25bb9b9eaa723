#include "payables/APChequesFindForm.h"

#include "ledger/BankingListForm.h"
#include "payables/APChequesForm.h"
#include "platform/db/Query.h"
#include "platform/ui/Decision.h"
#include "platform/ui/WindowRegistry.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <optional>

namespace kt7::payables {

TfrmAPChequesFind* TfrmAPChequesFind::instance(TfrmAPCheques* list)
{
    if (auto* f = ui::findWindow<TfrmAPChequesFind>(QStringLiteral("frmAPChequesFind"))) {
        f->list_ = list;
        return f;
    }
    return new TfrmAPChequesFind(list);
}

TfrmAPChequesFind::TfrmAPChequesFind(TfrmAPCheques* list) : QDialog(list), list_(list)
{
    ui::registerWindow(this, QStringLiteral("frmAPChequesFind"));
    setWindowTitle(QStringLiteral("Find Cheque"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    editVendor = new QLineEdit(this);
    editVendor->setObjectName(QStringLiteral("editVendor"));
    editVendor->setMaxLength(10);
    editVendor->setMaximumWidth(editVendor->fontMetrics().horizontalAdvance(QStringLiteral("M")) * 10 + 12);
    cboVendor = new QComboBox(this);
    cboVendor->setObjectName(QStringLiteral("cboVendor"));
    cboVendor->setMinimumWidth(240);
    editCheque = new QLineEdit(this);
    editCheque->setObjectName(QStringLiteral("editCheque"));
    editCheque->setMaxLength(10);
    editCheque->setMaximumWidth(editVendor->maximumWidth());
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("btnOK"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    auto* vendorRow = new QHBoxLayout;
    vendorRow->addWidget(editVendor);
    vendorRow->addWidget(cboVendor, 1);
    auto* form = new QFormLayout(this);
    auto* vendorLabel = new QLabel(QStringLiteral("&Vendor:"), this);
    vendorLabel->setBuddy(editVendor);
    form->addRow(vendorLabel, vendorRow);
    auto* chequeLabel = new QLabel(QStringLiteral("&Cheque no.:"), this);
    chequeLabel->setBuddy(editCheque);
    form->addRow(chequeLabel, editCheque);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    form->addRow(buttons);
    // The number typed finds its vendor; the vendor chosen shows its number.
    connect(editVendor, &QLineEdit::textEdited, this, &TfrmAPChequesFind::lookUpNumber);
    connect(cboVendor, &QComboBox::activated, this,
            [this](int i) { editVendor->setText(cboVendor->itemData(i, Qt::UserRole + 1).toString()); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ok, &QPushButton::clicked, this, &TfrmAPChequesFind::btnOKClick);
    editVendor->installEventFilter(this);
    cboVendor->installEventFilter(this);
    fill();
}

void TfrmAPChequesFind::fill()
{
    const QVariant keep = cboVendor->currentData();
    cboVendor->clear();
    cboVendor->addItem(QString(), QVariant());
    db::Query q(list_->tblAPCheq().database());
    q.lines() << R"(SELECT "VendorID", "VendorName", "VendorNo" FROM "Vendor" ORDER BY "VendorName", "VendorNo", "VendorID")";
    for (q.open(); q.next();) {
        cboVendor->addItem(q.asString("VendorName"), q.value("VendorID"));
        cboVendor->setItemData(cboVendor->count() - 1, q.asString("VendorNo"), Qt::UserRole + 1);
    }
    cboVendor->setCurrentIndex(keep.isValid() ? std::max(0, cboVendor->findData(keep)) : 0);
}

void TfrmAPChequesFind::lookUpNumber(const QString& text)
{
    const int i = text.isEmpty() ? -1 : cboVendor->findData(text, Qt::UserRole + 1, Qt::MatchExactly | Qt::MatchCaseSensitive);
    cboVendor->setCurrentIndex(std::max(0, i));
}

bool TfrmAPChequesFind::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == cboVendor && event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        cboVendor->setCurrentIndex(0);
        editVendor->clear();
        return true;
    }
    if (watched == editVendor && event->type() == QEvent::FocusOut && isVisible()) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        QWidget* to = QApplication::focusWidget();
        // Not when leaving for Cancel, nor for another window.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason &&
            (!to || to->objectName() != QLatin1String("btnCancel")))
            editVendorExit();
    }
    return QDialog::eventFilter(watched, event);
}

bool TfrmAPChequesFind::editVendorExit()
{
    const QString no = editVendor->text();
    if (no.isEmpty()) return true;
    lookUpNumber(no);
    if (cboVendor->currentData().isValid()) return true;
    ui::accept(Decision::refuse(QStringLiteral("Vendor no. '%1' not found").arg(no), editVendor->objectName()), this);
    editVendor->selectAll();
    return false;
}

bool TfrmAPChequesFind::btnOKClick()
{
    // An open drop-down list is accepted first, and a typed number resolved.
    if (cboVendor->view() && cboVendor->view()->isVisible()) cboVendor->hidePopup();
    if (!cboVendor->currentData().isValid() && !editVendorExit()) return false;
    const QString text = editCheque->text().trimmed();
    std::optional<int> number;
    if (!text.isEmpty()) {
        bool isInt = false;
        number = text.toInt(&isInt);
        if (!isInt) {
            ui::accept(Decision::refuse(QStringLiteral("'%1' is not a valid cheque no").arg(text), editCheque->objectName()), this);
            editCheque->selectAll();
            return false;
        }
    }
    const QVariant vendor = cboVendor->currentData();
    db::Filter match;
    if (number && vendor.isValid())
        match = db::Filter::eq(QStringLiteral("VendorID"), vendor) && db::Filter::eq(QStringLiteral("ChequeNo"), *number);
    else if (number) match = db::Filter::eq(QStringLiteral("ChequeNo"), *number);
    else if (vendor.isValid()) match = db::Filter::eq(QStringLiteral("VendorID"), vendor);
    else {
        accept(); // nothing given: nothing to find
        return true;
    }
    if (ledger::locateRow(list_->tblAPCheq(), match)) {
        list_->grid->reload();
        accept();
        return true;
    }
    QString message;
    if (number && vendor.isValid()) message = QStringLiteral("Cheque '%1' not found for '%2'").arg(text, cboVendor->currentText());
    else if (number) message = QStringLiteral("Cheque '%1' not found").arg(text);
    else message = QStringLiteral("No cheques found for '%1'").arg(cboVendor->currentText());
    QLineEdit* offending = number ? editCheque : editVendor;
    ui::accept(Decision::refuse(message, offending->objectName()), this);
    offending->selectAll();
    return false;
}

void TfrmAPChequesFind::showEvent(QShowEvent* event)
{
    fill();
    QDialog::showEvent(event);
}

void TfrmAPChequesFind::hideEvent(QHideEvent* event)
{
    // Closing empties the combo and both edits and puts the focus on the vendor number.
    cboVendor->setCurrentIndex(0);
    editVendor->clear();
    editCheque->clear();
    editVendor->setFocus();
    QDialog::hideEvent(event);
}

} // namespace kt7::payables

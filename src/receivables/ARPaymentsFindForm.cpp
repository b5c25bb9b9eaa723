#include "receivables/ARPaymentsFindForm.h"

#include "ledger/CursorGrid.h"
#include "platform/db/Filter.h"
#include "platform/db/Query.h"
#include "platform/system/Decision.h"
#include "platform/ui/Decision.h"
#include "platform/ui/WindowRegistry.h"
#include "receivables/ARPaymentsForm.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace kt7::receivables {

TfrmARPaymentsFind* TfrmARPaymentsFind::instance(TfrmARPayments* list)
{
    if (auto* f = ui::findWindow<TfrmARPaymentsFind>(QStringLiteral("frmARPaymentsFind"))) {
        f->list_ = list;
        return f;
    }
    return new TfrmARPaymentsFind(list);
}

TfrmARPaymentsFind::TfrmARPaymentsFind(TfrmARPayments* list) : QDialog(list), list_(list)
{
    ui::registerWindow(this, QStringLiteral("frmARPaymentsFind"));
    setWindowTitle(QStringLiteral("Find Payment"));
    editCustomer = new QLineEdit(this);
    editCustomer->setObjectName(QStringLiteral("editCustomer"));
    editCustomer->setMaxLength(10);
    editCustomer->setMaximumWidth(editCustomer->fontMetrics().horizontalAdvance(QStringLiteral("M")) * 10 + 12);
    cboCustomer = new QComboBox(this);
    cboCustomer->setObjectName(QStringLiteral("cboCustomer"));
    cboCustomer->setMinimumWidth(240);
    editCheque = new QLineEdit(this);
    editCheque->setObjectName(QStringLiteral("editCheque"));
    editCheque->setMaxLength(8);
    editCheque->setMaximumWidth(editCustomer->maximumWidth());
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("btnOK"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    auto* customerRow = new QHBoxLayout;
    customerRow->addWidget(editCustomer);
    customerRow->addWidget(cboCustomer, 1);
    auto* form = new QFormLayout(this);
    auto* customerLabel = new QLabel(QStringLiteral("&Customer:"), this);
    customerLabel->setBuddy(editCustomer);
    form->addRow(customerLabel, customerRow);
    auto* chequeLabel = new QLabel(QStringLiteral("C&heque no.:"), this);
    chequeLabel->setBuddy(editCheque);
    form->addRow(chequeLabel, editCheque);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    form->addRow(buttons);
    // The number typed finds its customer; the customer chosen shows its number.
    connect(editCustomer, &QLineEdit::textEdited, this, &TfrmARPaymentsFind::lookUpNumber);
    connect(cboCustomer, &QComboBox::activated, this, [this](int i) {
        editCustomer->setText(cboCustomer->itemData(i, Qt::UserRole + 1).toString());
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ok, &QPushButton::clicked, this, &TfrmARPaymentsFind::btnOKClick);
    editCustomer->installEventFilter(this);
    cboCustomer->installEventFilter(this);
    fill();
}

void TfrmARPaymentsFind::fill()
{
    const QVariant keep = cboCustomer->currentData();
    cboCustomer->clear();
    cboCustomer->addItem(QString(), QVariant());
    db::Query q(list_->tblARPmt().database());
    q.lines() << R"(SELECT "CustomerID", "CustomerName", "CustomerNo" FROM "Customer" ORDER BY "CustomerName", "CustomerNo")";
    for (q.open(); q.next();) {
        cboCustomer->addItem(q.asString("CustomerName"), q.value("CustomerID"));
        cboCustomer->setItemData(cboCustomer->count() - 1, q.asString("CustomerNo"), Qt::UserRole + 1);
    }
    cboCustomer->setCurrentIndex(keep.isValid() ? std::max(0, cboCustomer->findData(keep)) : 0);
}

void TfrmARPaymentsFind::lookUpNumber(const QString& text)
{
    // Exact match of the customer number.
    const int i = text.isEmpty() ? -1 : cboCustomer->findData(text, Qt::UserRole + 1, Qt::MatchExactly | Qt::MatchCaseSensitive);
    cboCustomer->setCurrentIndex(std::max(0, i));
}

bool TfrmARPaymentsFind::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == cboCustomer && event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        cboCustomer->setCurrentIndex(0);
        editCustomer->clear();
        return true;
    }
    if (watched == editCustomer && event->type() == QEvent::FocusOut && isVisible()
        && static_cast<QFocusEvent*>(event)->reason() != Qt::ActiveWindowFocusReason
        && static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) {
        // Not when leaving for Cancel.
        QWidget* to = QApplication::focusWidget();
        if (!to || to->objectName() != QLatin1String("btnCancel")) editCustomerExit();
    }
    return QDialog::eventFilter(watched, event);
}

bool TfrmARPaymentsFind::editCustomerExit()
{
    const QString no = editCustomer->text();
    if (no.isEmpty() || cboCustomer->currentData().isValid()) return true;
    cboCustomer->setCurrentIndex(0);
    ui::accept(Decision::refuse(QStringLiteral("Customer no. '%1' not found").arg(no), QStringLiteral("editCustomer")), this);
    editCustomer->selectAll();
    return false;
}

bool TfrmARPaymentsFind::btnOKClick()
{
    // An open drop-down list is accepted first, and a typed number resolved.
    if (cboCustomer->view() && cboCustomer->view()->isVisible()) cboCustomer->hidePopup();
    if (!editCustomerExit()) return false;
    const QString cheque = editCheque->text();
    const QVariant customer = cboCustomer->currentData();
    db::Filter match;
    if (!cheque.isEmpty() && customer.isValid())
        match = db::Filter::eq(QStringLiteral("CustomerID"), customer) && db::Filter::eq(QStringLiteral("ChequeNo"), cheque);
    else if (!cheque.isEmpty()) match = db::Filter::eq(QStringLiteral("ChequeNo"), cheque);
    else if (customer.isValid()) match = db::Filter::eq(QStringLiteral("CustomerID"), customer);
    else {
        accept(); // nothing given: nothing to find
        return true;
    }
    if (ledger::locateRow(list_->tblARPmt(), match)) {
        list_->grid->reload();
        accept();
        return true;
    }
    QString message;
    if (!cheque.isEmpty() && customer.isValid())
        message = QStringLiteral("Cheque '%1' not found for '%2'").arg(cheque, cboCustomer->currentText());
    else if (!cheque.isEmpty()) message = QStringLiteral("Cheque '%1' not found").arg(cheque);
    else message = QStringLiteral("No cheques found for '%1'").arg(cboCustomer->currentText());
    QLineEdit* offending = !cheque.isEmpty() ? editCheque : editCustomer;
    ui::accept(Decision::refuse(message, offending->objectName()), this);
    offending->selectAll();
    return false;
}

void TfrmARPaymentsFind::showEvent(QShowEvent* event)
{
    fill();
    QDialog::showEvent(event);
}

void TfrmARPaymentsFind::hideEvent(QHideEvent* event)
{
    // Closing empties the combo and both edits and puts the focus on the customer number.
    cboCustomer->setCurrentIndex(0);
    editCustomer->clear();
    editCheque->clear();
    editCustomer->setFocus();
    QDialog::hideEvent(event);
}

} // namespace kt7::receivables

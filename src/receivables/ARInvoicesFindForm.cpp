#include "receivables/ARInvoicesFindForm.h"

#include "ledger/CursorGrid.h"
#include "platform/db/Filter.h"
#include "platform/db/Query.h"
#include "platform/system/Decision.h"
#include "platform/ui/Decision.h"
#include "platform/ui/WindowRegistry.h"
#include "receivables/ARInvoicesForm.h"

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

TfrmARInvoicesFind* TfrmARInvoicesFind::instance(TfrmARInvoices* list)
{
    if (auto* f = ui::findWindow<TfrmARInvoicesFind>(QStringLiteral("frmARInvoicesFind"))) {
        f->list_ = list;
        return f;
    }
    return new TfrmARInvoicesFind(list);
}

TfrmARInvoicesFind::TfrmARInvoicesFind(TfrmARInvoices* list) : list_(list)
{
    ui::registerWindow(this, QStringLiteral("frmARInvoicesFind"));
    setWindowTitle(QStringLiteral("Find Invoice"));
    editCustomer = new QLineEdit(this);
    editCustomer->setObjectName(QStringLiteral("editCustomer"));
    editCustomer->setMaximumWidth(110);
    cboCustomer = new QComboBox(this);
    cboCustomer->setObjectName(QStringLiteral("cboCustomer"));
    cboCustomer->setMinimumWidth(240);
    editInvoice = new QLineEdit(this);
    editInvoice->setObjectName(QStringLiteral("editInvoice"));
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
    form->addRow(QStringLiteral("&Invoice no.:"), editInvoice);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    form->addRow(buttons);
    // The number typed finds its customer; the customer chosen shows its number.
    connect(editCustomer, &QLineEdit::textEdited, this, &TfrmARInvoicesFind::lookUpNumber);
    connect(cboCustomer, &QComboBox::activated, this, [this](int i) {
        const QVariant no = cboCustomer->itemData(i, Qt::UserRole + 1);
        editCustomer->setText(no.toString());
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ok, &QPushButton::clicked, this, &TfrmARInvoicesFind::btnOKClick);
    editCustomer->installEventFilter(this);
    cboCustomer->installEventFilter(this);
    fill();
}

void TfrmARInvoicesFind::fill()
{
    const QVariant keep = cboCustomer->currentData();
    cboCustomer->clear();
    cboCustomer->addItem(QString(), QVariant());
    db::Query q(list_->tblARInv->database());
    q.lines() << R"(SELECT "CustomerID", "CustomerName", "CustomerNo" FROM "Customer" ORDER BY "CustomerName", "CustomerNo")";
    for (q.open(); q.next();) {
        cboCustomer->addItem(q.asString("CustomerName"), q.value("CustomerID"));
        cboCustomer->setItemData(cboCustomer->count() - 1, q.asString("CustomerNo"), Qt::UserRole + 1);
    }
    cboCustomer->setCurrentIndex(keep.isValid() ? std::max(0, cboCustomer->findData(keep)) : 0);
}

void TfrmARInvoicesFind::lookUpNumber(const QString& text)
{
    // Exact match of the customer number.
    const int i = text.isEmpty() ? -1 : cboCustomer->findData(text, Qt::UserRole + 1, Qt::MatchExactly | Qt::MatchCaseSensitive);
    cboCustomer->setCurrentIndex(std::max(0, i));
}

bool TfrmARInvoicesFind::eventFilter(QObject* watched, QEvent* event)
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

bool TfrmARInvoicesFind::editCustomerExit()
{
    const QString no = editCustomer->text();
    if (no.isEmpty() || cboCustomer->currentData().isValid()) return true;
    cboCustomer->setCurrentIndex(0);
    ui::accept(Decision::refuse(QStringLiteral("Customer no. '%1' not found").arg(no), QStringLiteral("editCustomer")), this);
    editCustomer->selectAll();
    return false;
}

bool TfrmARInvoicesFind::btnOKClick()
{
    // An open drop-down list is accepted first.
    if (cboCustomer->view() && cboCustomer->view()->isVisible()) cboCustomer->hidePopup();
    if (!editCustomerExit()) return false;
    const QString invoiceNo = editInvoice->text();
    const QVariant customer = cboCustomer->currentData();
    db::Filter match;
    if (!invoiceNo.isEmpty() && customer.isValid())
        match = db::Filter::eq(QStringLiteral("CustomerID"), customer) && db::Filter::eq(QStringLiteral("InvoiceNo"), invoiceNo);
    else if (!invoiceNo.isEmpty()) match = db::Filter::eq(QStringLiteral("InvoiceNo"), invoiceNo);
    else if (customer.isValid()) match = db::Filter::eq(QStringLiteral("CustomerID"), customer);
    else return true; // nothing given: nothing happens
    if (ledger::locateRow(*list_->tblARInv, match)) {
        list_->DBGrid1->reload();
        accept();
        return true;
    }
    QString message;
    if (!invoiceNo.isEmpty() && customer.isValid())
        message = QStringLiteral("Invoice '%1' not found for '%2'").arg(invoiceNo, cboCustomer->currentText());
    else if (!invoiceNo.isEmpty()) message = QStringLiteral("Invoice '%1' not found").arg(invoiceNo);
    else message = QStringLiteral("No invoices found for '%1'").arg(cboCustomer->currentText());
    QLineEdit* offending = !invoiceNo.isEmpty() ? editInvoice : editCustomer;
    ui::accept(Decision::refuse(message, offending->objectName()), this);
    offending->selectAll();
    return false;
}

void TfrmARInvoicesFind::showEvent(QShowEvent* event)
{
    fill();
    QDialog::showEvent(event);
}

void TfrmARInvoicesFind::hideEvent(QHideEvent* event)
{
    // Closing empties the combo and both edits and puts the focus on the customer number.
    cboCustomer->setCurrentIndex(0);
    editCustomer->clear();
    editInvoice->clear();
    editCustomer->setFocus();
    QDialog::hideEvent(event);
}

} // namespace kt7::receivables

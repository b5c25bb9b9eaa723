#include "receivables/ARPaymentsFilterForm.h"

#include "database/CompanyDatabase.h"
#include "platform/db/Query.h"
#include "platform/ui/WindowRegistry.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kt7::receivables {

db::Filter paymentsFilter(const db::Database& db, const PaymentsFilterChoice& choice, bool filtered, bool outstanding)
{
    const db::Filter unreconciled = db::Filter::ne(QStringLiteral("Reconciled"), true);
    if (!filtered) return outstanding ? unreconciled : db::Filter();
    db::Filter f;
    auto add = [&f](const db::Filter& g) { f = f.isEmpty() ? g : (f && g); };
    if (choice.customerId) add(db::Filter::eq(QStringLiteral("CustomerID"), *choice.customerId));
    if (choice.posted == PaymentsFilterChoice::Posted::Yes) add(db::Filter::eq(QStringLiteral("Posted"), true));
    if (choice.posted == PaymentsFilterChoice::Posted::No) add(db::Filter::ne(QStringLiteral("Posted"), true));
    if (outstanding) add(unreconciled);
    if (choice.currencyId)
        add(db::Filter::inTable(QStringLiteral("CustomerID"), db.table(QStringLiteral("Customer")), QStringLiteral("CustomerID"),
                                db::Filter::eq(QStringLiteral("CurrencyID"), *choice.currencyId)));
    return f;
}

TfrmARPaymentsFilter* TfrmARPaymentsFilter::instance()
{
    if (auto* f = ui::findWindow<TfrmARPaymentsFilter>(QStringLiteral("frmARPaymentsFilter"))) return f;
    return new TfrmARPaymentsFilter;
}

TfrmARPaymentsFilter::TfrmARPaymentsFilter()
{
    ui::registerWindow(this, QStringLiteral("frmARPaymentsFilter"));
    setWindowTitle(QStringLiteral("AR Payments Filter"));
    cboCurrency_ = new QComboBox(this);
    cboCurrency_->setObjectName(QStringLiteral("cboCurrency"));
    cboCustomer_ = new QComboBox(this);
    cboCustomer_->setObjectName(QStringLiteral("cboCustomer"));
    cboCustomer_->setMinimumWidth(240);
    auto* posted = new QGroupBox(QStringLiteral("Posted"), this);
    posted->setObjectName(QStringLiteral("grpPosted"));
    rbYes_ = new QRadioButton(QStringLiteral("&Yes"), posted);
    rbYes_->setObjectName(QStringLiteral("optPostedYes"));
    rbNo_ = new QRadioButton(QStringLiteral("&No"), posted);
    rbNo_->setObjectName(QStringLiteral("optPostedNo"));
    rbAll_ = new QRadioButton(QStringLiteral("&All"), posted);
    rbAll_->setObjectName(QStringLiteral("optPostedAll"));
    auto* pl = new QHBoxLayout(posted);
    pl->addWidget(rbYes_);
    pl->addWidget(rbNo_);
    pl->addWidget(rbAll_);
    rbAll_->setChecked(true);
    auto* reset = new QPushButton(QStringLiteral("&Reset"), this);
    reset->setObjectName(QStringLiteral("btnReset"));
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("btnOK"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("C&urrency:"), cboCurrency_);
    form->addRow(QStringLiteral("&Customer:"), cboCustomer_);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(reset);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* box = new QVBoxLayout(this);
    box->addLayout(form);
    box->addWidget(posted);
    box->addLayout(buttons);
    connect(reset, &QPushButton::clicked, this, &TfrmARPaymentsFilter::btnResetClick);
    connect(ok, &QPushButton::clicked, this, &TfrmARPaymentsFilter::btnOKClick);
    connect(cancel, &QPushButton::clicked, this, &TfrmARPaymentsFilter::btnCancelClick);
    // Delete in a combo empties it.
    cboCurrency_->installEventFilter(this);
    cboCustomer_->installEventFilter(this);
    fill();
}

bool TfrmARPaymentsFilter::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == cboCurrency_ || watched == cboCustomer_) && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        static_cast<QComboBox*>(watched)->setCurrentIndex(0);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmARPaymentsFilter::fill()
{
    const PaymentsFilterChoice keep = choice();
    db::Database& db = database::company();
    cboCurrency_->clear();
    cboCurrency_->addItem(QString(), QVariant());
    db::Query c(db);
    c.lines() << R"(SELECT "CurrencyID", "CurrencyName" FROM "Currency" ORDER BY "CurrencyName", "CurrencyID")";
    for (c.open(); c.next();) cboCurrency_->addItem(c.asString("CurrencyName"), c.value("CurrencyID"));
    cboCustomer_->clear();
    cboCustomer_->addItem(QString(), QVariant());
    db::Query q(db);
    q.lines() << R"(SELECT "CustomerID", "CustomerName", "CustomerNo" FROM "Customer" ORDER BY "CustomerName", "CustomerNo")";
    for (q.open(); q.next();)
        cboCustomer_->addItem(q.asString("CustomerName") + QStringLiteral("  (") + q.asString("CustomerNo") + QLatin1Char(')'),
                              q.value("CustomerID"));
    auto select = [](QComboBox* box, const std::optional<int>& id) { box->setCurrentIndex(id ? std::max(0, box->findData(*id)) : 0); };
    select(cboCurrency_, keep.currencyId);
    select(cboCustomer_, keep.customerId);
}

PaymentsFilterChoice TfrmARPaymentsFilter::choice() const
{
    PaymentsFilterChoice c;
    if (cboCurrency_->currentData().isValid()) c.currencyId = cboCurrency_->currentData().toInt();
    if (cboCustomer_->currentData().isValid()) c.customerId = cboCustomer_->currentData().toInt();
    c.posted = rbYes_->isChecked() ? PaymentsFilterChoice::Posted::Yes
                                   : (rbNo_->isChecked() ? PaymentsFilterChoice::Posted::No : PaymentsFilterChoice::Posted::All);
    return c;
}

void TfrmARPaymentsFilter::SetCustomerID(int customerId)
{
    if (cboCustomer_->findData(customerId) < 0) fill();
    cboCustomer_->setCurrentIndex(std::max(0, cboCustomer_->findData(customerId)));
}

void TfrmARPaymentsFilter::btnResetClick()
{
    cboCurrency_->setCurrentIndex(0);
    cboCustomer_->setCurrentIndex(0);
    rbAll_->setChecked(true);
    if (isVisible()) cboCustomer_->setFocus();
}

void TfrmARPaymentsFilter::showEvent(QShowEvent* event)
{
    fill();
    shown_ = choice();
    QDialog::showEvent(event);
}

void TfrmARPaymentsFilter::btnOKClick()
{
    if (QWidget* list = ui::findWindow(QStringLiteral("frmARPayments"))) QMetaObject::invokeMethod(list, "applyFilterChoice");
    accept();
}

void TfrmARPaymentsFilter::btnCancelClick() { reject(); }

void TfrmARPaymentsFilter::reject()
{
    // Cancel, Esc and the close box alike put back the choices the dialog had when shown.
    auto select = [](QComboBox* box, const std::optional<int>& id) { box->setCurrentIndex(id ? std::max(0, box->findData(*id)) : 0); };
    select(cboCurrency_, shown_.currencyId);
    select(cboCustomer_, shown_.customerId);
    (shown_.posted == PaymentsFilterChoice::Posted::Yes ? rbYes_ : shown_.posted == PaymentsFilterChoice::Posted::No ? rbNo_ : rbAll_)
        ->setChecked(true);
    QDialog::reject();
}

} // namespace kt7::receivables

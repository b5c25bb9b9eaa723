#include "receivables/ARInvoicesFilterForm.h"

#include "database/CompanyDatabase.h"
#include "platform/db/Query.h"
#include "platform/db/Money.h"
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

db::Filter arInvoicesFilter(const ARInvoicesFilterChoice& choice, bool filtered, bool outstanding)
{
    const db::Filter owing = db::Filter::ne(QStringLiteral("Owing"), QVariant::fromValue(Money()));
    if (!filtered || choice.choosesNothing()) return outstanding ? owing : db::Filter();
    db::Filter f;
    auto add = [&f](const db::Filter& g) { f = f.isEmpty() ? g : (f && g); };
    if (choice.customerId) add(db::Filter::eq(QStringLiteral("CustomerID"), *choice.customerId));
    if (choice.currencyId) add(db::Filter::eq(QStringLiteral("CurrencyID"), *choice.currencyId));
    if (choice.posted == ARInvoicesFilterChoice::Posted::Yes) add(db::Filter::eq(QStringLiteral("Posted"), true));
    if (choice.posted == ARInvoicesFilterChoice::Posted::No) add(db::Filter::ne(QStringLiteral("Posted"), true));
    if (outstanding) add(owing);
    return f;
}

TfrmARInvoicesFilter* TfrmARInvoicesFilter::instance()
{
    if (auto* f = ui::findWindow<TfrmARInvoicesFilter>(QStringLiteral("frmARInvoicesFilter"))) return f;
    return new TfrmARInvoicesFilter;
}

TfrmARInvoicesFilter::TfrmARInvoicesFilter()
{
    ui::registerWindow(this, QStringLiteral("frmARInvoicesFilter"));
    setWindowTitle(QStringLiteral("AR Invoices Filter"));
    cboCurrency_ = new QComboBox(this);
    cboCurrency_->setObjectName(QStringLiteral("cboCurrency"));
    cboCustomer_ = new QComboBox(this);
    cboCustomer_->setObjectName(QStringLiteral("cboCustomer"));
    cboCustomer_->setMinimumWidth(240);
    auto* posted = new QGroupBox(QStringLiteral("Posted"), this);
    posted->setObjectName(QStringLiteral("grpPosted"));
    rbYes_ = new QRadioButton(QStringLiteral("&Yes"), posted);
    rbYes_->setObjectName(QStringLiteral("rbYes"));
    rbNo_ = new QRadioButton(QStringLiteral("&No"), posted);
    rbNo_->setObjectName(QStringLiteral("rbNo"));
    rbAll_ = new QRadioButton(QStringLiteral("&All"), posted);
    rbAll_->setObjectName(QStringLiteral("rbAll"));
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
    connect(reset, &QPushButton::clicked, this, &TfrmARInvoicesFilter::btnResetClick);
    connect(ok, &QPushButton::clicked, this, &TfrmARInvoicesFilter::btnOKClick);
    connect(cancel, &QPushButton::clicked, this, &TfrmARInvoicesFilter::btnCancelClick);
    // Delete in a combo empties it.
    cboCurrency_->installEventFilter(this);
    cboCustomer_->installEventFilter(this);
    fill();
}

bool TfrmARInvoicesFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        if (watched == cboCurrency_ || watched == cboCustomer_) {
            static_cast<QComboBox*>(watched)->setCurrentIndex(0);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmARInvoicesFilter::fill()
{
    const ARInvoicesFilterChoice keep = choice();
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
    select(keep);
}

void TfrmARInvoicesFilter::select(const ARInvoicesFilterChoice& c)
{
    auto pick = [](QComboBox* box, const std::optional<int>& id) { box->setCurrentIndex(id ? std::max(0, box->findData(*id)) : 0); };
    pick(cboCurrency_, c.currencyId);
    pick(cboCustomer_, c.customerId);
    setPosted(c.posted);
}

ARInvoicesFilterChoice TfrmARInvoicesFilter::choice() const
{
    ARInvoicesFilterChoice c;
    // A customer or currency counts only when its ID is above 0.
    if (cboCurrency_->currentData().isValid() && cboCurrency_->currentData().toInt() > 0) c.currencyId = cboCurrency_->currentData().toInt();
    if (cboCustomer_->currentData().isValid() && cboCustomer_->currentData().toInt() > 0) c.customerId = cboCustomer_->currentData().toInt();
    c.posted = rbYes_->isChecked() ? ARInvoicesFilterChoice::Posted::Yes
                                   : (rbNo_->isChecked() ? ARInvoicesFilterChoice::Posted::No : ARInvoicesFilterChoice::Posted::All);
    return c;
}

void TfrmARInvoicesFilter::SetCustomerID(int customerId)
{
    if (cboCustomer_->findData(customerId) < 0) fill();
    cboCustomer_->setCurrentIndex(std::max(0, cboCustomer_->findData(customerId)));
}

void TfrmARInvoicesFilter::SetCurrencyID(int currencyId)
{
    if (cboCurrency_->findData(currencyId) < 0) fill();
    cboCurrency_->setCurrentIndex(std::max(0, cboCurrency_->findData(currencyId)));
}

void TfrmARInvoicesFilter::setPosted(ARInvoicesFilterChoice::Posted posted)
{
    (posted == ARInvoicesFilterChoice::Posted::Yes ? rbYes_ : posted == ARInvoicesFilterChoice::Posted::No ? rbNo_ : rbAll_)->setChecked(true);
}

void TfrmARInvoicesFilter::btnResetClick()
{
    cboCurrency_->setCurrentIndex(0);
    cboCustomer_->setCurrentIndex(0);
    rbAll_->setChecked(true);
    if (isVisible()) cboCustomer_->setFocus();
}

void TfrmARInvoicesFilter::showEvent(QShowEvent* event)
{
    fill();
    shown_ = choice();
    QDialog::showEvent(event);
}

void TfrmARInvoicesFilter::btnOKClick()
{
    if (QWidget* list = ui::findWindow(QStringLiteral("frmARInvoices"))) QMetaObject::invokeMethod(list, "applyFilterChoice");
    accept();
}

void TfrmARInvoicesFilter::btnCancelClick()
{
    select(shown_);
    reject();
}

} // namespace kt7::receivables

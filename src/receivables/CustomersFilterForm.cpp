#include "receivables/CustomersFilterForm.h"

#include "database/CompanyDatabase.h"
#include "platform/ui/DialogButtons.h"
#include "platform/ui/WindowRegistry.h"
#include "receivables/CustomersForm.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kt7::receivables {

TfrmCustomersFilter::TfrmCustomersFilter(QWidget* parent) : QDialog(parent)
{
    ui::registerWindow(this, QStringLiteral("frmCustomersFilter"));
    setWindowTitle(QStringLiteral("Customers Filter"));
    auto combo = [this](const char* name) {
        auto* c = new QComboBox(this);
        c->setObjectName(QString::fromLatin1(name));
        c->setMinimumWidth(200);
        c->installEventFilter(this);
        return c;
    };
    cboSalesman = combo("cboSalesman");
    cboCustomerType = combo("cboCustomerType");
    cboCurrency = combo("cboCurrency");
    auto* group = new QGroupBox(QStringLiteral("Suspended"), this);
    group->setObjectName(QStringLiteral("rgSuspended"));
    rbYes = new QRadioButton(QStringLiteral("Yes"), group);
    rbYes->setObjectName(QStringLiteral("rbYes"));
    rbNo = new QRadioButton(QStringLiteral("No"), group);
    rbNo->setObjectName(QStringLiteral("rbNo"));
    rbAll = new QRadioButton(QStringLiteral("All"), group);
    rbAll->setObjectName(QStringLiteral("rbAll"));
    rbAll->setChecked(true);
    auto* g = new QHBoxLayout(group);
    g->addWidget(rbYes);
    g->addWidget(rbNo);
    g->addWidget(rbAll);

    btnReset = new QPushButton(QStringLiteral("&Reset"), this);
    btnReset->setObjectName(QStringLiteral("btnReset"));
    ui::createOkCancel(this, btnOK, btnCancel);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Salesman:"), cboSalesman);
    form->addRow(QStringLiteral("Type:"), cboCustomerType);
    form->addRow(QStringLiteral("Currency:"), cboCurrency);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnReset);
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(group);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(btnReset, &QPushButton::clicked, this, &TfrmCustomersFilter::btnResetClick);
    connect(btnOK, &QPushButton::clicked, this, &TfrmCustomersFilter::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmCustomersFilter::btnCancelClick);
    fillAll();
}

TfrmCustomersFilter* TfrmCustomersFilter::instance()
{
    if (auto* w = ui::findWindow<TfrmCustomersFilter>(QStringLiteral("frmCustomersFilter"))) return w;
    return new TfrmCustomersFilter;
}

void TfrmCustomersFilter::fillAll()
{
    auto fill = [](QComboBox* combo, const QString& table, const QString& index, const QString& idField,
                   const std::function<QString(const db::Table&)>& name) {
        const int was = chosen(combo);
        db::Table t(database::company(), table);
        t.setIndex(index);
        t.open();
        combo->clear();
        for (t.first(); !t.eof(); t.next()) combo->addItem(name(t), t.asInteger(idField));
        choose(combo, was);
    };
    fill(cboSalesman, QStringLiteral("Salesman.DAT"), QStringLiteral("FullName"), QStringLiteral("SalesmanID"), [](const db::Table& t) {
        return contactFullName(t.asString(QStringLiteral("FirstName")), t.asString(QStringLiteral("LastName")));
    });
    fill(cboCustomerType, QStringLiteral("CusType.DAT"), QStringLiteral("TypeName1"), QStringLiteral("CustomerTypeID"),
         [](const db::Table& t) { return t.asString(QStringLiteral("TypeName")); });
    fill(cboCurrency, QStringLiteral("Currency.DAT"), QStringLiteral("CurrencyName1"), QStringLiteral("CurrencyID"),
         [](const db::Table& t) { return t.asString(QStringLiteral("CurrencyName")); });
}

void TfrmCustomersFilter::choose(QComboBox* combo, int id) { combo->setCurrentIndex(id > 0 ? combo->findData(id) : -1); }

int TfrmCustomersFilter::chosen(const QComboBox* combo) { return combo->currentIndex() >= 0 ? combo->currentData().toInt() : 0; }

int TfrmCustomersFilter::GetSalesmanID() const { return chosen(cboSalesman); }
int TfrmCustomersFilter::GetCustomerTypeID() const { return chosen(cboCustomerType); }
int TfrmCustomersFilter::GetCurrencyID() const { return chosen(cboCurrency); }

SuspendedChoice TfrmCustomersFilter::suspended() const
{
    return rbYes->isChecked() ? SuspendedChoice::Yes : rbNo->isChecked() ? SuspendedChoice::No : SuspendedChoice::All;
}

void TfrmCustomersFilter::btnResetClick()
{
    cboSalesman->setCurrentIndex(-1);
    cboCustomerType->setCurrentIndex(-1);
    cboCurrency->setCurrentIndex(-1);
    rbAll->setChecked(true);
    if (isVisible()) cboSalesman->setFocus();
}

void TfrmCustomersFilter::btnOKClick()
{
    if (auto* list = ui::findWindow<TfrmCustomers>(QStringLiteral("frmCustomers"))) {
        const db::Filter f = customersFilter(GetSalesmanID(), GetCustomerTypeID(), GetCurrencyID(), suspended());
        list->setCustomersFilter(f, !f.isEmpty());
        list->FormShow();
    }
    savedSalesman_ = GetSalesmanID();
    savedType_ = GetCustomerTypeID();
    savedCurrency_ = GetCurrencyID();
    savedSuspended_ = suspended();
    cboSalesman->setFocus();
    accept();
}

void TfrmCustomersFilter::btnCancelClick()
{
    choose(cboSalesman, savedSalesman_);
    choose(cboCustomerType, savedType_);
    choose(cboCurrency, savedCurrency_);
    rbYes->setChecked(savedSuspended_ == SuspendedChoice::Yes);
    rbNo->setChecked(savedSuspended_ == SuspendedChoice::No);
    rbAll->setChecked(savedSuspended_ == SuspendedChoice::All);
    cboSalesman->setFocus();
    QDialog::reject();
}

void TfrmCustomersFilter::reject() { btnCancelClick(); }

void TfrmCustomersFilter::showEvent(QShowEvent* event)
{
    fillAll(); // salesmen, types and currencies added since the last use are offered too
    savedSalesman_ = GetSalesmanID();
    savedType_ = GetCustomerTypeID();
    savedCurrency_ = GetCurrencyID();
    savedSuspended_ = suspended();
    QDialog::showEvent(event);
}

bool TfrmCustomersFilter::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == cboSalesman || watched == cboCustomerType || watched == cboCurrency) && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        static_cast<QComboBox*>(watched)->setCurrentIndex(-1);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace kt7::receivables

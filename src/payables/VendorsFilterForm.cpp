#include "payables/VendorsFilterForm.h"

#include "database/CompanyDatabase.h"
#include "payables/VendorsForm.h"
#include "platform/ui/DialogButtons.h"
#include "platform/ui/WindowRegistry.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kt7::payables {

TfrmVendorsFilter::TfrmVendorsFilter(QWidget* parent) : QDialog(parent)
{
    ui::registerWindow(this, QStringLiteral("frmVendorsFilter"));
    setWindowTitle(QStringLiteral("Vendors Filter"));
    cboType = new QComboBox(this);
    cboType->setObjectName(QStringLiteral("cboType"));
    cboType->setMinimumWidth(200);
    cboType->installEventFilter(this);
    cboCurrency = new QComboBox(this);
    cboCurrency->setObjectName(QStringLiteral("cboCurrency"));
    cboCurrency->installEventFilter(this);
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
    form->addRow(QStringLiteral("Type:"), cboType);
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

    connect(btnReset, &QPushButton::clicked, this, &TfrmVendorsFilter::btnResetClick);
    connect(btnOK, &QPushButton::clicked, this, &TfrmVendorsFilter::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmVendorsFilter::btnCancelClick);
    fill(cboType, QStringLiteral("VendType.DAT"), QStringLiteral("TypeName1"), QStringLiteral("VendorTypeID"),
         QStringLiteral("TypeName"));
    fill(cboCurrency, QStringLiteral("Currency.DAT"), QStringLiteral("CurrencyName1"), QStringLiteral("CurrencyID"),
         QStringLiteral("CurrencyName"));
}

TfrmVendorsFilter* TfrmVendorsFilter::instance()
{
    if (auto* w = ui::findWindow<TfrmVendorsFilter>(QStringLiteral("frmVendorsFilter"))) return w;
    return new TfrmVendorsFilter;
}

void TfrmVendorsFilter::fill(QComboBox* combo, const QString& table, const QString& index, const QString& idField,
                             const QString& nameField)
{
    const int chosen = combo->currentIndex() >= 0 ? combo->currentData().toInt() : 0;
    db::Table t(database::company(), table);
    t.setIndex(index);
    t.open();
    combo->clear();
    for (t.first(); !t.eof(); t.next()) combo->addItem(t.asString(nameField), t.asInteger(idField));
    choose(combo, chosen);
}

void TfrmVendorsFilter::choose(QComboBox* combo, int id) { combo->setCurrentIndex(id > 0 ? combo->findData(id) : -1); }

int TfrmVendorsFilter::GetVendorTypeID() const { return cboType->currentIndex() >= 0 ? cboType->currentData().toInt() : 0; }

int TfrmVendorsFilter::GetCurrencyID() const
{
    return cboCurrency->currentIndex() >= 0 ? cboCurrency->currentData().toInt() : 0;
}

SuspendedChoice TfrmVendorsFilter::suspended() const
{
    return rbYes->isChecked() ? SuspendedChoice::Yes : rbNo->isChecked() ? SuspendedChoice::No : SuspendedChoice::All;
}

void TfrmVendorsFilter::btnResetClick()
{
    cboType->setCurrentIndex(-1);
    cboCurrency->setCurrentIndex(-1);
    rbAll->setChecked(true);
    if (isVisible()) cboType->setFocus();
}

void TfrmVendorsFilter::btnOKClick()
{
    if (auto* list = ui::findWindow<TfrmVendors>(QStringLiteral("frmVendors"))) {
        const db::Filter f = vendorsFilter(GetVendorTypeID(), GetCurrencyID(), suspended());
        list->setVendorsFilter(f, !f.isEmpty());
        list->FormShow();
    }
    savedType_ = GetVendorTypeID();
    savedCurrency_ = GetCurrencyID();
    savedSuspended_ = suspended();
    cboType->setFocus();
    accept();
}

void TfrmVendorsFilter::btnCancelClick()
{
    choose(cboType, savedType_);
    choose(cboCurrency, savedCurrency_);
    rbYes->setChecked(savedSuspended_ == SuspendedChoice::Yes);
    rbNo->setChecked(savedSuspended_ == SuspendedChoice::No);
    rbAll->setChecked(savedSuspended_ == SuspendedChoice::All);
    cboType->setFocus();
    QDialog::reject();
}

void TfrmVendorsFilter::reject() { btnCancelClick(); }

void TfrmVendorsFilter::showEvent(QShowEvent* event)
{
    // Types and currencies added since the last use are offered too.
    fill(cboType, QStringLiteral("VendType.DAT"), QStringLiteral("TypeName1"), QStringLiteral("VendorTypeID"),
         QStringLiteral("TypeName"));
    fill(cboCurrency, QStringLiteral("Currency.DAT"), QStringLiteral("CurrencyName1"), QStringLiteral("CurrencyID"),
         QStringLiteral("CurrencyName"));
    savedType_ = GetVendorTypeID();
    savedCurrency_ = GetCurrencyID();
    savedSuspended_ = suspended();
    QDialog::showEvent(event);
}

bool TfrmVendorsFilter::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == cboType || watched == cboCurrency) && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        static_cast<QComboBox*>(watched)->setCurrentIndex(-1);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace kt7::payables

#include "inventory/ItemsFilterForm.h"

#include "database/CompanyDatabase.h"
#include "inventory/ItemRules.h"
#include "inventory/ItemsForm.h"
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

namespace kt7::inventory {

using ledger::SuspendedChoice;

TfrmItemsFilter::TfrmItemsFilter(QWidget* parent) : QDialog(parent)
{
    ui::registerWindow(this, QStringLiteral("frmItemsFilter"));
    setWindowTitle(QStringLiteral("Items Filter"));
    cboItemType = new QComboBox(this);
    cboItemType->setObjectName(QStringLiteral("cboItemType"));
    cboItemType->setMinimumContentsLength(20);
    cboItemType->installEventFilter(this);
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
    form->addRow(QStringLiteral("Type:"), cboItemType);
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

    connect(btnReset, &QPushButton::clicked, this, &TfrmItemsFilter::btnResetClick);
    connect(btnOK, &QPushButton::clicked, this, &TfrmItemsFilter::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmItemsFilter::btnCancelClick);
    fillItemTypes();
}

TfrmItemsFilter* TfrmItemsFilter::instance()
{
    if (auto* w = ui::findWindow<TfrmItemsFilter>(QStringLiteral("frmItemsFilter"))) return w;
    return new TfrmItemsFilter;
}

void TfrmItemsFilter::fillItemTypes()
{
    const int chosen = GetItemTypeID();
    cboItemType->clear();
    db::Table types(database::company(), QStringLiteral("ItemType.DAT"));
    types.setIndex(QStringLiteral("TypeName1"));
    for (types.open(); !types.eof(); types.next())
        cboItemType->addItem(types.asString(QStringLiteral("TypeName")), types.asInteger(QStringLiteral("ItemTypeID")));
    cboItemType->setCurrentIndex(chosen == 0 ? -1 : cboItemType->findData(chosen));
}

int TfrmItemsFilter::GetItemTypeID() const { return cboItemType->currentIndex() < 0 ? 0 : cboItemType->currentData().toInt(); }

SuspendedChoice TfrmItemsFilter::suspended() const
{
    return rbYes->isChecked() ? SuspendedChoice::Yes : rbNo->isChecked() ? SuspendedChoice::No : SuspendedChoice::All;
}

void TfrmItemsFilter::btnResetClick()
{
    cboItemType->setCurrentIndex(-1);
    rbAll->setChecked(true);
    if (isVisible()) cboItemType->setFocus();
}

void TfrmItemsFilter::btnOKClick()
{
    if (auto* list = ui::findWindow<TfrmItems>(QStringLiteral("frmItems"))) {
        const db::Filter f = itemsFilter(GetItemTypeID(), suspended());
        list->setItemsFilter(f, !f.isEmpty());
        list->FormShow();
    }
    savedType_ = GetItemTypeID();
    savedSuspended_ = suspended();
    cboItemType->setFocus();
    accept();
}

void TfrmItemsFilter::btnCancelClick()
{
    cboItemType->setCurrentIndex(savedType_ == 0 ? -1 : cboItemType->findData(savedType_));
    rbYes->setChecked(savedSuspended_ == SuspendedChoice::Yes);
    rbNo->setChecked(savedSuspended_ == SuspendedChoice::No);
    rbAll->setChecked(savedSuspended_ == SuspendedChoice::All);
    QDialog::reject();
}

void TfrmItemsFilter::reject() { btnCancelClick(); }

void TfrmItemsFilter::showEvent(QShowEvent* event)
{
    fillItemTypes();
    savedType_ = GetItemTypeID();
    savedSuspended_ = suspended();
    QDialog::showEvent(event);
}

bool TfrmItemsFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == cboItemType && event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        cboItemType->setCurrentIndex(-1);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace kt7::inventory

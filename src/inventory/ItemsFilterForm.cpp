#include "inventory/ItemsFilterForm.h"
#include "platform/ui/LookupCombo.h"

#include "database/CompanyDatabase.h"
#include "inventory/ItemRules.h"
#include "inventory/ItemsForm.h"
#include "ledger/GLAccountsFilterForm.h"
#include "platform/ui/WindowRegistry.h"

#include <QComboBox>

namespace kt7::inventory {

TfrmItemsFilter::TfrmItemsFilter(QWidget* parent)
    : ui::ChoiceFilterDialog(
        ledger::suspendedFilterSetup(QStringLiteral("frmItemsFilter"), QStringLiteral("Items Filter"), QStringLiteral("cboItemType")),
        parent),
      cboItemType(combo)
{
    cboItemType->setMinimumContentsLength(20);
    ui::fillLookup(cboItemType, [this] {
        cboItemType->clear();
        db::Table types(database::company(), QStringLiteral("ItemType.DAT"));
        types.setIndex(QStringLiteral("TypeName1"));
        for (types.open(); !types.eof(); types.next())
            cboItemType->addItem(types.asString(QStringLiteral("TypeName")), types.asInteger(QStringLiteral("ItemTypeID")));
    });
    cboItemType->setCurrentIndex(-1);
}

TfrmItemsFilter* TfrmItemsFilter::instance()
{
    if (auto* w = ui::findWindow<TfrmItemsFilter>(QStringLiteral("frmItemsFilter"))) return w;
    return new TfrmItemsFilter;
}

void TfrmItemsFilter::applyChoices()
{
    if (auto* list = ui::findWindow<TfrmItems>(QStringLiteral("frmItems"))) {
        const db::Filter f = itemsFilter(GetItemTypeID(), suspended());
        list->setItemsFilter(f, !f.isEmpty());
        list->FormShow();
    }
}

void TfrmItemsFilter::showEvent(QShowEvent* event)
{
    ui::refillLookup(cboItemType);
    rememberChoices();
    ui::ChoiceFilterDialog::showEvent(event);
}

} // namespace kt7::inventory

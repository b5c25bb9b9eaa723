/*
 * Filter dialog for the items list: a shared choice dialog set up with an item type combo and a
 * suspended choice. applyChoices builds a filter from both and hands it to the items list, if that
 * window exists.
 */
#include "inventory/ItemsFilterForm.h"
#include "database/LookupSources.h"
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
    // Filled once here from the company database. showEvent calls refillLookup on every show.
    ui::fillLookup(cboItemType, database::company(), database::lookups::itemTypes());
    cboItemType->chooseNone();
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
        // When itemsFilter returns an empty filter, filtering is switched off and FormShow drops
        // "(Filtered)" from the caption.
        list->setItemsFilter(f, !f.isEmpty());
        list->FormShow();
    }
}

void TfrmItemsFilter::showEvent(QShowEvent* event)
{
    ui::refillLookup(cboItemType);
    // Called after the refill, so the remembered choices are the ones the dialog opens with.
    rememberChoices();
    ui::ChoiceFilterDialog::showEvent(event);
}

} // namespace kt7::inventory

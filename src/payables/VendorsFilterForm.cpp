/*
 * Builds the vendors filter dialog on the shared party filter form, with two lookup combos, type
 * and currency. On apply, it turns their choices and the suspended choice into a vendor filter and
 * pushes that onto the vendors list, if the list is open.
 */
#include "payables/VendorsFilterForm.h"
#include "database/LookupSources.h"

#include "payables/VendorsForm.h"
#include "platform/ui/WindowRegistry.h"

namespace kt7::payables {

TfrmVendorsFilter::TfrmVendorsFilter(QWidget* parent)
    : PartyFilterForm(QStringLiteral("frmVendorsFilter"), QStringLiteral("Vendors Filter"),
                      {{QStringLiteral("cboType"), QStringLiteral("Type:"), 200, database::lookups::vendorTypes()},
                       {QStringLiteral("cboCurrency"), QStringLiteral("Currency:"), 0, database::lookups::currencies()}},
                      parent)
{
    // Combo indexes follow the description list above: 0 is the type and 1 the currency, as
    // GetVendorTypeID and GetCurrencyID read them.
    cboType = comboAt(0);
    cboCurrency = comboAt(1);
}

TfrmVendorsFilter* TfrmVendorsFilter::instance()
{
    if (auto* w = ui::findWindow<TfrmVendorsFilter>(QStringLiteral("frmVendorsFilter"))) return w;
    return new TfrmVendorsFilter;
}

void TfrmVendorsFilter::applyChoices()
{
    if (auto* list = ui::findWindow<TfrmVendors>(QStringLiteral("frmVendors"))) {
        const db::Filter f = vendorsFilter(GetVendorTypeID(), GetCurrencyID(), suspended());
        // An empty filter is passed with filtering switched off, so clearing every choice
        // unfilters the list instead of applying an empty condition.
        list->setVendorsFilter(f, !f.isEmpty());
        list->FormShow();
    }
}

} // namespace kt7::payables

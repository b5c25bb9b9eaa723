#pragma once
// The lookups of the company's tables: one source of (key, name) rows per
// table, in the order its lists show, for every combo over that table
// (platform/ui/LookupCombo.h).
#include "platform/ui/LookupCombo.h"

namespace kt7::database::lookups {

ui::LookupSource vendors();       // VendorID, VendorName
ui::LookupSource vendorsWithNumber(); // VendorID, VendorName, VendorNo
ui::LookupSource customers();     // CustomerID, CustomerName
ui::LookupSource customersWithNumber(); // CustomerID, CustomerName, CustomerNo
ui::LookupSource items();         // ItemID, ItemDescription
ui::LookupSource itemTypes();     // ItemTypeID, TypeName
ui::LookupSource warehouses();    // WarehouseID, WarehouseName
ui::LookupSource salesmen();      // SalesmanID, "First Last"
ui::LookupSource customerTypes(); // CustomerTypeID, TypeName
ui::LookupSource vendorTypes();   // VendorTypeID, TypeName
ui::LookupSource taxes();         // TaxID, TaxName
ui::LookupSource currencies();    // CurrencyID, CurrencyName
ui::LookupSource banks();         // BankID, BankName
ui::LookupSource accounts();      // GLAccountID, AccountName
// The vendors (table "Vendor") or customers ("Customer") with their numbers.
ui::LookupSource partiesWithNumber(const QString& table);
// GLAccountID, AccountName, GLAccount
ui::LookupSource accountsWithNumber();
// The sub-accounts of dimension 1 to 3: SubAccountID, SubAccountName, SubAccount.
ui::LookupSource subAccounts(int dimension);

// A person's name as lists show it: "First Last", or whichever is given.
QString fullName(const QString& firstName, const QString& lastName);

} // namespace kt7::database::lookups

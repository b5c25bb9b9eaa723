// The company settings record and the users with their rights.
#include "database/TableDefs.h"

namespace kt7::database::defs {

// Returns the definitions of the Company and Users tables, in that order. Each table(...) call
// takes the column list and then the key list, built with the TableDefs helpers: smallint,
// integer, text with its width, memo, boolean and primaryKey.
QList<kt7::db::TableDef> companyAndUsersTables()
{
    // Company keeps each period as a pair of smallints: a four-digit year (...YYYY) and a period
    // number (...PP), for the default period and the W and E from/to windows. Your Company shows
    // those years as two digits and stores them whole, so "08" becomes 2008 and "75" becomes 1975.
    // The default currency and the three default ledger accounts are kept as integer IDs; the form
    // shows the account numbers. CompanyNo is the key of Company and UserName is the key of Users,
    // so two users cannot share a name.
    return {
        table("Company",
              {
                  smallint("CompanyNo"),
                  text("CompanyName", 40),
                  smallint("FiscalYear"),
                  smallint("DefaultPeriodYYYY"),
                  smallint("DefaultPeriodPP"),
                  smallint("WPeriodFromYYYY"),
                  smallint("WPeriodFromPP"),
                  smallint("WPeriodToYYYY"),
                  smallint("WPeriodToPP"),
                  smallint("EPeriodFromYYYY"),
                  smallint("EPeriodFromPP"),
                  smallint("EPeriodToYYYY"),
                  smallint("EPeriodToPP"),
                  integer("DefaultCurrencyID"),
                  memo("Notes"),
                  boolean("APInvPONumbers"),
                  boolean("APInvDescriptions"),
                  integer("DfltSalesGLAccountID"),
                  integer("DfltCOGSGLAccountID"),
                  integer("DfltInventoryGLAccountID"),
                  text("AddressLine1", 35),
                  text("AddressLine2", 35),
                  text("AddressLine3", 35),
                  text("Phone", 20),
                  text("TaxNo", 35),
                  text("ARInvoiceMessage", 120),
                  smallint("ARInvoiceStyle"),
                  smallint("ARInvoiceCopies"),
                  text("ApplicationVersion", 8),
                  smallint("BackupOnExit"),
              },
              {
                  primaryKey("CompanyNo"),
              }),
        table("Users",
              {
                  text("UserName", 30), // the key; compared exactly, letter case included
                  // Holds an Argon2id hash string (crypto_pwhash_str), never the
                  // password itself; the login box still takes 30 characters.
                  text("Password", 128),
                  // The 36 rights, one per program area.
                  boolean("Security"),
                  boolean("YourCompany"),
                  boolean("Banks"),
                  boolean("BankBook"),
                  boolean("BankRec"),
                  boolean("Currencies"),
                  boolean("PackRepair"),
                  boolean("Import"),
                  boolean("Vendors"),
                  boolean("APInvoices"),
                  boolean("APCheques"),
                  boolean("VendorTypes"),
                  boolean("APReports"),
                  boolean("Customers"),
                  boolean("ARInvoices"),
                  boolean("ARPayments"),
                  boolean("Salesmen"),
                  boolean("CustomerTypes"),
                  boolean("Items"),
                  boolean("Taxes"),
                  boolean("ARReports"),
                  boolean("GLAccounts"),
                  boolean("JVs"),
                  boolean("GLBudget"),
                  boolean("GLBalances"),
                  boolean("GLHistory"),
                  boolean("GLReports"),
                  boolean("ItemTypes"),
                  boolean("Warehouses"),
                  boolean("InvReceipts"),
                  boolean("InvAdjustments"),
                  boolean("InvTotals"),
                  boolean("InvHistory"),
                  boolean("InvReports"),
                  boolean("SalesHistory"),
                  boolean("SalesReports"),
              },
              {
                  primaryKey("UserName"),
              }),
    };
}

} // namespace kt7::database::defs

/*
 * Builds the lookup sources that feed the lookup combos, each naming a table, its key field, the
 * fields shown and an index. Most of them go through byName, which converts Latin-1 literals and
 * leaves the remaining members at their defaults. salesmen() then adds a shape that merges two
 * name fields into one column and a prefix filter that matches that merged text.
 */
#include "database/LookupSources.h"

namespace kt7::database::lookups {
namespace {

ui::LookupSource byName(const char* table, const char* key, QStringList fields, const char* index)
{
    // The four names are converted from Latin-1 and the field list is moved in; the two trailing
    // braces and any later members stay default-constructed, so the source has no shaping or
    // custom prefix filter.
    return {QString::fromLatin1(table), QString::fromLatin1(key), std::move(fields), QString::fromLatin1(index), {}, {}};
}

} // namespace

ui::LookupSource vendors() { return byName("Vendor", "VendorID", {"VendorName"}, "VendorName1"); }
ui::LookupSource vendorsWithNumber() { return byName("Vendor", "VendorID", {"VendorName", "VendorNo"}, "VendorName1"); }
ui::LookupSource customers() { return byName("Customer", "CustomerID", {"CustomerName"}, "CustomerName1"); }
ui::LookupSource customersWithNumber() { return byName("Customer", "CustomerID", {"CustomerName", "CustomerNo"}, "CustomerName1"); }
ui::LookupSource items() { return byName("Item", "ItemID", {"ItemDescription"}, "ItemDescription1"); }
ui::LookupSource itemTypes() { return byName("ItemType", "ItemTypeID", {"TypeName"}, "TypeName1"); }
ui::LookupSource warehouses() { return byName("Warehse", "WarehouseID", {"WarehouseName"}, "WarehouseName1"); }
ui::LookupSource customerTypes() { return byName("CusType", "CustomerTypeID", {"TypeName"}, "TypeName1"); }
ui::LookupSource vendorTypes() { return byName("VendType", "VendorTypeID", {"TypeName"}, "TypeName1"); }
ui::LookupSource taxes() { return byName("Tax", "TaxID", {"TaxName"}, "TaxName1"); }
ui::LookupSource currencies() { return byName("Currency", "CurrencyID", {"CurrencyName"}, "CurrencyName1"); }
ui::LookupSource banks() { return byName("Bank", "BankID", {"BankName"}, "BankName1"); }
ui::LookupSource accounts() { return byName("GLAccnt", "GLAccountID", {"AccountName"}, "AccountName1"); }
ui::LookupSource accountsWithNumber() { return byName("GLAccnt", "GLAccountID", {"AccountName", "GLAccount"}, "AccountName1"); }

ui::LookupSource partiesWithNumber(const QString& table)
{
    // The comparison is exact and case-sensitive: only "Vendor" selects vendors, and every other
    // string, "vendor" included, yields the customers.
    return table == QLatin1String("Vendor") ? vendorsWithNumber() : customersWithNumber();
}

ui::LookupSource subAccounts(int dimension)
{
    // The table name comes from the dimension: 2 gives "GLAcSub2". Unlike the byName sources, this
    // one shows the number field SubAccount as well as the name.
    return {QStringLiteral("GLAcSub%1").arg(dimension), QStringLiteral("SubAccountID"), {QStringLiteral("SubAccountName"), QStringLiteral("SubAccount")},
            QStringLiteral("SubAccountName1"), {}, {}};
}

ui::LookupSource salesmen()
{
    ui::LookupSource s = byName("Salesman", "SalesmanID", {"FirstName", "LastName"}, "FullName");
    // The shape receives the row's values in the listed field order, so v[0] is FirstName and v[1]
    // LastName. It returns a single column built by fullName.
    s.shape = [](const QVariantList& v) { return QStringList{fullName(v[0].toString(), v[1].toString())}; };
    s.shapeName = QStringLiteral("full name");
    // "First Last" begins with the first name, or with the last name alone.
    s.startingWith = [](const QString& prefix) {
        // Both tests ignore case. With prefix "sm", "Smith Ann" matches through FirstName, and a
        // row with a null FirstName and LastName "Smith" matches through the second branch.
        return db::Filter::beginsWith(QStringLiteral("FirstName"), prefix, Qt::CaseInsensitive)
               || (db::Filter::isNull(QStringLiteral("FirstName")) && db::Filter::beginsWith(QStringLiteral("LastName"), prefix, Qt::CaseInsensitive));
    };
    return s;
}

QString fullName(const QString& firstName, const QString& lastName)
{
    // ("Ann", "Lee") gives "Ann Lee". ("", "Lee") falls through to "Lee", and two empty names give
    // an empty string, so a single part never gets a stray space.
    if (!firstName.isEmpty() && !lastName.isEmpty()) return firstName + QLatin1Char(' ') + lastName;
    return firstName + lastName;
}

} // namespace kt7::database::lookups

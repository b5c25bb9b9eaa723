/*
 * Writes vendor and vendor type rows straight into the database for the vendor tests.
 */
#include "PayablesFixture.h"

namespace kt7::test {

void addVendor(db::Database& db, int vendorId, const QString& number, const QString& name, int currencyId, QVariantMap extra)
{
    // The named arguments overwrite any of the same keys passed in extra.
    extra["VendorID"] = vendorId;
    extra["VendorNo"] = number;
    extra["VendorName"] = name;
    extra["CurrencyID"] = currencyId;
    insertRow(db, "Vendor", extra);
}

int addVendorType(db::Database& db, const QString& name)
{
    return int(db.insertWithNextId("VendType", "VendorTypeID", {{"TypeName", name}}));
}

} // namespace kt7::test

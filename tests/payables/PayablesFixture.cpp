#include "PayablesFixture.h"

namespace kt7::test {

void addVendor(db::Database& db, int vendorId, const QString& number, const QString& name, int currencyId, QVariantMap extra)
{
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

void PayablesTest::SetUp()
{
    KT7_SKIP_WITHOUT_PG(GetParam());
    company_ = std::make_unique<TempCompany>(GetParam());
    home = addCurrency(db(), "Home dollars");
    setCompanyFields(db(), {{"DefaultCurrencyID", home}});
}

void PayablesTest::TearDown()
{
    deleteOpenWindows();
    company_.reset();
}

} // namespace kt7::test

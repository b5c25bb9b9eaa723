/*
 * Helpers that write Customer, CusType and Salesman rows straight into a test database;
 * addCustomer uses the caller's ID, while the other two return the ID that insertWithNextId picks.
 */
#include "ReceivablesFixture.h"

namespace kt7::test {

void addCustomer(db::Database& db, int customerId, const QString& number, const QString& name, int currencyId, QVariantMap extra)
{
    // These four keys overwrite any entries of the same name in extra.
    extra["CustomerID"] = customerId;
    extra["CustomerNo"] = number;
    extra["CustomerName"] = name;
    extra["CurrencyID"] = currencyId;
    insertRow(db, "Customer", extra);
}

int addCusType(db::Database& db, const QString& name)
{
    return int(db.insertWithNextId("CusType", "CustomerTypeID", {{"TypeName", name}}));
}

int addSalesman(db::Database& db, const QString& first, const QString& last)
{
    QVariantMap v;
    if (!first.isEmpty()) v["FirstName"] = first;
    if (!last.isEmpty()) v["LastName"] = last;
    return int(db.insertWithNextId("Salesman", "SalesmanID", v));
}

} // namespace kt7::test

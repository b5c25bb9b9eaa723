/*
 * Maps an item number to its ItemID and back, with one parameterised query each; a miss gives 0 or
 * an empty string. It also bundles both lookups, bound to the company database, with a not-found
 * message for controls that choose by number or name.
 */
#include "inventory/ItemNumbers.h"

#include "database/CompanyDatabase.h"
#include "platform/db/Query.h"

namespace kt7::inventory {

int itemIdOfNumber(db::Database& db, const QString& number)
{
    // An empty number never reaches the query and counts as no item.
    if (number.isEmpty()) return 0;
    db::Query q(db);
    q.lines() << R"(SELECT "ItemID" FROM "Item" WHERE "ItemNo" = :number)";
    q.bind(QStringLiteral("number"), number);
    q.open();
    return q.next() ? q.asInteger(QStringLiteral("ItemID")) : 0;
}

QString itemNumberOf(db::Database& db, int itemId)
{
    if (itemId <= 0) return {};
    db::Query q(db);
    q.lines() << R"(SELECT "ItemNo" FROM "Item" WHERE "ItemID" = :id)";
    q.bind(QStringLiteral("id"), itemId);
    q.open();
    return q.next() ? q.asString(QStringLiteral("ItemNo")) : QString();
}

ui::NumberNameChoice::Lookups itemNumberLookups()
{
    return {[](const QString& number) { return itemIdOfNumber(database::company(), number); },
            [](int itemId) { return itemNumberOf(database::company(), itemId); }, QStringLiteral("Item no. '%1' not found")};
}

} // namespace kt7::inventory

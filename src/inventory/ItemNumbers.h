#pragma once
// Items by their number, for the dialogs that take an item typed by number
// or picked by description.
#include "platform/ui/NumberNameChoice.h"

#include <QString>

namespace kt7::db {
class Database;
}

namespace kt7::inventory {

// The item numbered `number`; 0 when there is none (or the number is empty).
int itemIdOfNumber(db::Database& db, const QString& number);
// The number of item `itemId`; "" when there is none.
QString itemNumberOf(db::Database& db, int itemId);
// The lookups of an item chosen by number or description in the company
// ("Item no. '<number>' not found").
ui::NumberNameChoice::Lookups itemNumberLookups();

} // namespace kt7::inventory

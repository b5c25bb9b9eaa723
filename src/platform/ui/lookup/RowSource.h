#pragma once
// The reading of a lookup combo's rows (the combo's own business: nothing
// outside platform/ui/lookup and LookupCombo includes this). A table is read
// by its index in a few seeks, whatever its size; a short list is read whole.
#include "platform/ui/LookupSource.h"

#include <memory>
#include <optional>

namespace kt7::db {
class Database;
}

namespace kt7::ui::lookup {

// Rows read on each side of the chosen row, and at a time past either end.
constexpr int RowsBefore = 100;
constexpr int RowsAfter = 100;
constexpr int RowsPerRead = 100;

// A key as the combos hold it: whole numbers as int, as every form reads its IDs.
QVariant keyOf(const QVariant& v);

// The name order folds A-Z only: a text as that order compares it.
QString orderFold(const QString& text);

// The texts a typed prefix is sought as past the window: each letter beyond
// A-Z that has two cases in both (the order keeps them apart), A-Z as typed.
QStringList caseVariants(const QString& text);

// A run of consecutive rows, and whether it starts at the first row or ends
// at the last; `found` tells whether the row asked for is among them, and
// `lostAt` where a row the table no longer holds stood among them.
struct RowWindow {
    LookupRows rows;
    bool atStart = true;
    bool atEnd = true;
    bool found = false;
    int lostAt = -1;
};

class RowSource {
public:
    virtual ~RowSource() = default;
    // The rows around `key`; when the table has no such row, the rows around
    // where `was` stood (a row read earlier), else from the first row.
    virtual RowWindow around(const QVariant& key, const LookupRow* was = nullptr) = 0;
    // The last rows.
    virtual RowWindow atEnd() = 0;
    // Up to `count` rows after (or before) `row`, nearest first.
    virtual LookupRows next(const LookupRow& row, bool forward, int count) = 0;
    // Whether the table can be searched by the first column's text, and the
    // first row after `after` (from the first row when null) whose text
    // starts with `text`, case aside.
    virtual bool searchable() const = 0;
    virtual std::optional<LookupRow> firstStartingWith(const QString& text, const LookupRow* after) = 0;
    // The key of a row whose column `column` holds exactly `text`.
    virtual std::optional<QVariant> keyWhere(int column, const QString& text) = 0;
    // The row of `key`, wherever it stands.
    virtual std::optional<LookupRow> rowWithKey(const QVariant& key) = 0;
};

// A table of the company, read by its index.
std::unique_ptr<RowSource> tableRows(db::Database& db, const LookupSource& source);
// A short list, read whole each time.
std::unique_ptr<RowSource> listRows(LookupReader read);

} // namespace kt7::ui::lookup

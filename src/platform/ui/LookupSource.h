#pragma once
// Where a lookup combo's rows come from: a table of the company read in the
// order of one of its indexes, or a short list of the program's own read
// whole. Rows are named by their keys; "none" is a key of its own (EmptyFirst)
// or no row at all.
#include "platform/db/Filter.h"

#include <QList>
#include <QStringList>
#include <QVariant>
#include <functional>

namespace kt7::ui {

// A table of the company, in the order of one of its indexes.
struct LookupSource {
    QString table;      // "Vendor"
    QString key;        // "VendorID": a row's key
    QStringList fields; // the fields read besides the key: the texts shown, a column each
    QString index;      // the order: an index of the table ("VendorName1"); empty for the primary one
    // Optional: the texts of a row's columns made of its fields' values (a
    // salesman's "First Last").
    std::function<QStringList(const QVariantList& values)> shape;
    QString shapeName;
    // Optional, for a shape whose text does not begin with the first field's
    // own: the rows whose shown text starts with `prefix` (A-Z case aside),
    // so a typed name finds them past the window. Without it the shown text
    // begins with the first field's, sought on the index.
    std::function<db::Filter(const QString& prefix)> startingWith = {};
};

// One row of a lookup: its key and the texts of its columns (and, for a row
// read from a table, where it stands in the index's order).
struct LookupRow {
    QVariant key;
    QStringList texts;
    qint64 rowId = 0;
    QVariantList order = {};
};
using LookupRows = QList<LookupRow>;

// An empty first row (for "none") before the table's rows, with `key` as its key.
struct EmptyFirst {
    QVariant key;
};

// Whether `key` names no row: invalid, null, or the 0 the forms hold for none.
inline bool namesNoRow(const QVariant& key) { return !key.isValid() || key.isNull() || key == QVariant(0); }

// Reads every row of a short lookup that is not a table's (throws its error).
using LookupReader = std::function<LookupRows()>;

} // namespace kt7::ui

#pragma once
// The definition of one table: its fields in creation order and its indexes.
// One definition per table drives creation on both engines, the import and
// typed access. The company's 54 definitions live in src/database.
#include <QList>
#include <QString>
#include <QStringList>

namespace kt7::db {

enum class FieldType {
    String,   // text of at most `size` characters, counted as fitsWidth() counts them
    Smallint, // 16-bit integer: years, periods, small codes
    Integer,  // 32-bit integer: IDs, counters, numbers
    AutoInc,  // 32-bit integer assigned by the engine on insert, unique in the table
    Boolean,
    Float, // 64-bit floating point: rates, percentages, quantities
    Money, // money: int64 ten-thousandths (kt7::Money)
    Date,
    Memo,    // text of any length
    Graphic, // picture bytes (the invoice logo)
};

struct FieldDef {
    QString name;
    FieldType type = FieldType::String;
    int size = 0;          // String only
    bool required = false; // enforced by the engine
};

// The rows a partial index holds: those whose `field` compares by `op` ("=",
// "<>", "<", ">", "<=", ">=") with a whole-number constant. Such an index is
// a read path for the queries that select by the same condition ("Owing" <> 0:
// the documents still owed), so their cost follows the rows it holds.
struct IndexCondition {
    QString field; // empty: the index holds every row
    QString op;
    qint64 value = 0;

    bool isSet() const { return !field.isEmpty(); }
    bool operator==(const IndexCondition&) const = default;
};

struct IndexDef {
    QString name; // empty for the primary index
    QStringList fields;
    bool primary = false; // primary indexes are unique
    bool unique = false;
    bool caseInsensitive = false;
    bool descending = false; // every field of the index descends
    IndexCondition where{};  // set for a partial index (never primary or unique)
};

struct TableDef {
    QString name; // bare name: "Company"
    QList<FieldDef> fields;
    QList<IndexDef> indexes; // primary first, then secondary in listed order

    const FieldDef* field(const QString& fieldName) const; // case-insensitive; nullptr if none
    const IndexDef* index(const QString& indexName) const; // "" = primary; case-insensitive
    const IndexDef* primaryIndex() const;                  // nullptr for tables without index
};

// A text field's width, and the limit of every edit of one, counts UTF-16
// code units, as QString and the edits count: a character beyond the Basic
// Multilingual Plane (an emoji) counts two. A text that fits never holds more
// characters than the server's varchar(n) takes (it counts code points), and
// no cut of the program's to the same width (QString::left) changes it.
qsizetype textWidth(const QString& text);
bool fitsWidth(const QString& text, int width);
// The longest start of `text` that fits `width` and ends between two
// characters as the user sees them: never inside a surrogate pair, nor
// between a letter and its accents or within an emoji sequence. `text`
// itself when it fits. The one cut of a text to a field's width: the
// engine's on write and every edit's limit.
QString fitToWidth(const QString& text, int width);

// Resolves a table name as the program writes it ("Company.DAT", "company",
// "JV.dat") to the bare name used in definitions: strips a ".DAT" suffix,
// whatever its letter case. Matching of the result against definitions is
// case-insensitive.
QString bareTableName(const QString& name);

} // namespace kt7::db

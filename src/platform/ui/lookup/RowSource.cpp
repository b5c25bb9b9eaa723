#include "platform/ui/lookup/RowSource.h"

#include "platform/db/Table.h"

#include <algorithm>

namespace kt7::ui::lookup {

// A key as the combos hold it: whole numbers as int, as every form reads its IDs.
QVariant keyOf(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
        return QVariant(v.toInt());
    default:
        return v;
    }
}

// The name order folds A-Z only: a text as that order compares it.
QString orderFold(const QString& text)
{
    QString out = text;
    for (QChar& c : out)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) c = QChar(c.unicode() + 32);
    return out;
}

// The texts a typed prefix is sought as past the window: each letter beyond
// A-Z that has two cases in both (the order keeps them apart), A-Z as typed.
QStringList caseVariants(const QString& text)
{
    constexpr int MostVariants = 16;
    QStringList out{QString()};
    for (const QChar c : text) {
        const QChar lower = c.toLower(), upper = c.toUpper();
        const bool both = c.unicode() >= 0x80 && lower != upper && out.size() * 2 <= MostVariants;
        QStringList next;
        for (const QString& s : std::as_const(out)) {
            next << s + (both ? lower : c);
            if (both) next << s + upper;
        }
        out = next;
    }
    return out;
}

namespace {

// A table of the company, read by its index through a cursor: every read is
// a seek on the index, so its cost does not grow with the table.
class TableSource : public RowSource {
public:
    TableSource(db::Database& db, const LookupSource& source)
        : source_(source), cursor_(db, source.table), keyed_(db, source.table), search_(db, source.table)
    {
        const db::TableDef& t = cursor_.definition();
        cursor_.setIndex(source.index);
        const db::FieldDef* key = t.field(source.key);
        if (!key) throw db::DbError(db::ErrGeneral, QStringLiteral("Field '%1' not found").arg(source.key), t.name, {}, source.key);
        fields_ << key;
        for (const QString& f : source.fields) {
            const db::FieldDef* d = t.field(f);
            if (!d) throw db::DbError(db::ErrGeneral, QStringLiteral("Field '%1' not found").arg(f), t.name, {}, f);
            fields_ << d;
        }
        // A typed name is sought on the index when the combo's first column
        // begins with the index's first field; a shape that begins otherwise
        // says which rows start with a text, read in the index's order.
        const db::IndexDef* index = nullptr;
        for (const db::IndexDef& i : t.indexes)
            if (source.index.isEmpty() ? i.primary : i.name.compare(source.index, Qt::CaseInsensitive) == 0) index = &i;
        seekable_ = !source.startingWith && index && !source.fields.isEmpty() && !index->fields.isEmpty() &&
                    index->fields.first().compare(source.fields.first(), Qt::CaseInsensitive) == 0 &&
                    t.field(source.fields.first())->type == db::FieldType::String;
        keyed_.setIndex(source.index);
        search_.setIndex(source.index);
    }

    RowWindow around(const QVariant& key, const LookupRow* was) override
    {
        RowWindow w;
        const std::optional<LookupRow> keyRow = rowWithKey(key);
        if (!keyRow && was && was->rowId != 0 && !was->order.isEmpty()) {
            // The row is gone: the rows that stood around it, with its place kept.
            const db::OrderedRow at{was->rowId, was->order, {}};
            LookupRows back = rows(cursor_.readRows(&at, false, RowsBefore, fields_));
            const LookupRows ahead = rows(cursor_.readRows(&at, true, RowsAfter, fields_));
            w.atStart = back.size() < RowsBefore;
            w.atEnd = ahead.size() < RowsAfter;
            std::reverse(back.begin(), back.end());
            w.lostAt = int(back.size());
            w.rows = back + ahead;
            return w;
        }
        if (!keyRow) {
            w.rows = rows(cursor_.readRows(nullptr, true, RowsBefore + RowsAfter, fields_));
            w.atStart = true;
            w.atEnd = w.rows.size() < RowsBefore + RowsAfter;
            return w;
        }
        const db::OrderedRow at{keyRow->rowId, keyRow->order, {}};
        LookupRows back = rows(cursor_.readRows(&at, false, RowsBefore, fields_));
        const LookupRows ahead = rows(cursor_.readRows(&at, true, RowsAfter, fields_, true));
        w.atStart = back.size() < RowsBefore;
        w.atEnd = ahead.size() < RowsAfter;
        std::reverse(back.begin(), back.end());
        w.rows = back + ahead;
        w.found = !ahead.isEmpty() && ahead.first().key == keyRow->key;
        return w;
    }

    RowWindow atEnd() override
    {
        RowWindow w;
        w.rows = rows(cursor_.readRows(nullptr, false, RowsBefore + RowsAfter, fields_));
        w.atStart = w.rows.size() < RowsBefore + RowsAfter;
        w.atEnd = true;
        std::reverse(w.rows.begin(), w.rows.end());
        return w;
    }

    LookupRows next(const LookupRow& row, bool forward, int count) override
    {
        const db::OrderedRow from{row.rowId, row.order, {}};
        return rows(cursor_.readRows(&from, forward, count, fields_));
    }

    bool searchable() const override { return seekable_ || bool(source_.startingWith); }
    std::optional<LookupRow> firstStartingWith(const QString& text, const LookupRow* after) override
    {
        if (text.isEmpty() || !searchable()) return std::nullopt;
        const QStringList variants = caseVariants(text);
        const db::OrderedRow from = after ? db::OrderedRow{after->rowId, after->order, {}} : db::OrderedRow{};
        auto starts = [&](const LookupRows& found) { return !found.isEmpty() && found.first().texts.value(0).startsWith(text, Qt::CaseInsensitive); };
        if (!seekable_) {
            // The shape's own rule, every case of the text at once, walked in the index's order.
            db::Filter f = source_.startingWith(variants.first());
            for (int i = 1; i < variants.size(); ++i) f = f || source_.startingWith(variants[i]);
            search_.setFilter(f);
            const LookupRows found = rows(search_.readRows(after ? &from : nullptr, true, 1, fields_));
            return starts(found) ? std::optional(found.first()) : std::nullopt;
        }
        // Each case of the text stands apart in the order: one seek each, the
        // first row found in the order wins.
        std::optional<LookupRow> best;
        const QString afterText = after ? orderFold(after->order.value(0).toString()) : QString();
        for (const QString& v : variants) {
            const QString folded = orderFold(v);
            LookupRows found;
            if (after && afterText >= folded) {
                found = rows(cursor_.readRows(&from, true, 1, fields_));
            } else {
                const db::OrderedRow at{0, {v}, {}};
                found = rows(cursor_.readRows(&at, true, 1, fields_, true));
            }
            if (!starts(found)) continue;
            const LookupRow& r = found.first();
            if (!best || orderFold(r.order.value(0).toString()) < orderFold(best->order.value(0).toString())) best = r;
        }
        return best;
    }

    std::optional<LookupRow> rowWithKey(const QVariant& key) override
    {
        if (!isKey(key)) return std::nullopt;
        return firstWhere(db::Filter::eq(source_.key, key));
    }

    std::optional<QVariant> keyWhere(int column, const QString& text) override
    {
        if (column < 0 || column >= source_.fields.size() || source_.shape) return std::nullopt;
        const std::optional<LookupRow> found = firstWhere(db::Filter::eq(source_.fields[column], text));
        if (!found) return std::nullopt;
        return found->key;
    }

private:
    // The first row, in the index's order, that `where` holds for.
    std::optional<LookupRow> firstWhere(const db::Filter& where)
    {
        keyed_.setFilter(where);
        const LookupRows found = rows(keyed_.readRows(nullptr, true, 1, fields_));
        if (found.isEmpty()) return std::nullopt;
        return found.first();
    }

    // A value the key field can hold (a combo may be asked for any data).
    bool isKey(const QVariant& key) const
    {
        if (!key.isValid() || key.isNull()) return false;
        switch (fields_.first()->type) {
        case db::FieldType::Smallint:
        case db::FieldType::Integer:
        case db::FieldType::AutoInc:
            switch (key.typeId()) {
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::LongLong:
            case QMetaType::ULongLong:
            case QMetaType::Short:
            case QMetaType::UShort:
                return true;
            default:
                return false; // a combo's rows hold whole numbers as their keys
            }
        default:
            return true;
        }
    }

    LookupRows rows(const QList<db::OrderedRow>& read) const
    {
        LookupRows out;
        out.reserve(read.size());
        const int n = int(source_.fields.size());
        QVariantList values(n);
        for (const db::OrderedRow& r : read) {
            LookupRow row{keyOf(r.values.value(0)), {}, r.id, r.key};
            for (int c = 0; c < n; ++c) values[c] = r.values.value(c + 1);
            if (source_.shape) {
                row.texts = source_.shape(values);
            } else {
                row.texts.reserve(n);
                for (const QVariant& v : std::as_const(values)) row.texts << v.toString();
            }
            out.append(std::move(row));
        }
        return out;
    }

    LookupSource source_;
    db::Table cursor_; // reads the rows in order; never opened, so it holds none itself
    db::Table keyed_;  // finds a key's row
    db::Table search_; // finds a typed name by the shape's rule
    QList<const db::FieldDef*> fields_; // the key, then the fields shown
    bool seekable_ = false;
};

// A short list read whole each time.
class ListSource : public RowSource {
public:
    explicit ListSource(LookupReader read) : read_(std::move(read)) {}

    RowWindow around(const QVariant& key, const LookupRow* = nullptr) override
    {
        RowWindow w;
        w.rows = read_();
        for (const LookupRow& r : std::as_const(w.rows))
            if (key.isValid() && r.key == key) w.found = true;
        return w;
    }
    RowWindow atEnd() override { return around({}); }
    LookupRows next(const LookupRow&, bool, int) override { return {}; }
    bool searchable() const override { return false; }
    std::optional<LookupRow> firstStartingWith(const QString&, const LookupRow*) override { return std::nullopt; }
    std::optional<LookupRow> rowWithKey(const QVariant& key) override
    {
        for (const LookupRow& r : read_())
            if (r.key == key) return r;
        return std::nullopt;
    }
    std::optional<QVariant> keyWhere(int column, const QString& text) override
    {
        for (const LookupRow& r : read_())
            if (r.texts.value(column) == text) return r.key;
        return std::nullopt;
    }

private:
    LookupReader read_;
};

} // namespace

std::unique_ptr<RowSource> tableRows(db::Database& db, const LookupSource& source) { return std::make_unique<TableSource>(db, source); }

std::unique_ptr<RowSource> listRows(LookupReader read) { return std::make_unique<ListSource>(std::move(read)); }

} // namespace kt7::ui::lookup

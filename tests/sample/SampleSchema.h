/*
 * A flat list of sample schema fields, each giving its table, field name and kind, with a size
 * that is set only for text fields.
 */
#pragma once
#include <QList>

namespace kt7::sample::test {

enum class FieldKind { String, Smallint, Integer, AutoInc, Boolean, Float, Currency, Date, Memo, Graphic };

struct SchemaField {
    const char* table;
    const char* field;
    FieldKind kind;
    int size; // text fields only
};

const QList<SchemaField>& schemaFields();

} // namespace kt7::sample::test

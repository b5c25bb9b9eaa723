/*
 * Finds fields and indexes of a table definition by name, ignoring letter case. It also measures
 * text against a field's width and cuts text to fit, ending the cut only at a boundary between
 * user-visible characters.
 */
#include "platform/db/TableDef.h"

#include <QTextBoundaryFinder>

#include <algorithm>

namespace kt7::db {

const FieldDef* TableDef::field(const QString& fieldName) const
{
    for (const auto& f : fields)
        if (f.name.compare(fieldName, Qt::CaseInsensitive) == 0) return &f;
    return nullptr;
}

const IndexDef* TableDef::index(const QString& indexName) const
{
    // An empty name selects the primary index, which is nullptr for a table without one.
    if (indexName.isEmpty()) return primaryIndex();
    for (const auto& i : indexes)
        if (i.name.compare(indexName, Qt::CaseInsensitive) == 0) return &i;
    return nullptr;
}

const IndexDef* TableDef::primaryIndex() const
{
    for (const auto& i : indexes)
        if (i.primary) return &i;
    return nullptr;
}

qsizetype textWidth(const QString& text) { return text.size(); }

bool fitsWidth(const QString& text, int width) { return textWidth(text) <= width; }

QString fitToWidth(const QString& text, int width)
{
    if (fitsWidth(text, width)) return text;
    if (width <= 0) return {};
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, text);
    characters.setPosition(width);
    // A width that falls inside a character cluster moves back to the cluster's start, so the
    // result can be shorter than `width`; a -1 from toPreviousBoundary becomes an empty text
    // through the max with 0.
    const qsizetype end = characters.isAtBoundary() ? width : characters.toPreviousBoundary();
    return text.left(std::max<qsizetype>(end, 0));
}

QString bareTableName(const QString& name)
{
    QString n = name.trimmed();
    if (n.endsWith(QLatin1String(".DAT"), Qt::CaseInsensitive)) n.chop(4);
    return n;
}

} // namespace kt7::db

#include "platform/db/TableDef.h"

namespace kt7::db {

const FieldDef* TableDef::field(const QString& fieldName) const
{
    for (const auto& f : fields)
        if (f.name.compare(fieldName, Qt::CaseInsensitive) == 0) return &f;
    return nullptr;
}

const IndexDef* TableDef::index(const QString& indexName) const
{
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

QString bareTableName(const QString& name)
{
    QString n = name.trimmed();
    if (n.endsWith(QLatin1String(".DAT"), Qt::CaseInsensitive)) n.chop(4);
    return n;
}

} // namespace kt7::db

#include "sample/SampleCompany.h"
#include "platform/ui/BusyCursor.h"

#include "platform/db/Table.h"
#include "platform/system/Environment.h"

#include <QApplication>
#include <QLocale>

namespace kt7::sample {

namespace {

using ui::BusyCursor;

QVariant toVariant(const SampleValue& v)
{
    switch (v.kind()) {
    case SampleValue::Null: return {};
    case SampleValue::Integer: return QVariant(qlonglong(v.toInt()));
    case SampleValue::Float: return QVariant(v.toDouble());
    case SampleValue::Boolean: return QVariant(v.toBool());
    case SampleValue::Text: return QVariant(v.toText());
    case SampleValue::Date: return QVariant(v.toDate());
    case SampleValue::Money: return QVariant::fromValue(v.toMoney());
    }
    return {};
}

// The company record is read by the main window while the fill runs, so it
// is written without taking its table lock.
const QString kSharedTable = QStringLiteral("Company");

} // namespace

void writeSampleRows(db::Database& company, const QList<SampleTable>& tables)
{
    QStringList locked;
    for (const auto& t : tables)
        if (t.name != kSharedTable) locked << t.name;

    company.transaction(locked, [&] {
        for (const auto& t : tables) {
            db::Table table(company, t.name);
            table.open();
            for (const auto& row : t.rows) {
                table.append();
                // Fields are found by name in the table's definition; a name
                // it does not have is an error. Unnamed fields stay null and
                // auto-increment fields are numbered by the engine.
                for (const auto& [field, value] : row.fields) table.setValue(field, toVariant(value));
                table.post();
            }
        }
    });
}

void CreateSampleData(db::Database& company, const QString& englishCountryName)
{
    BusyCursor busy;
    writeSampleRows(company, sampleCompanyRows(englishCountryName));
}

QString localeCountryName()
{
    const QString code = kt7::localeInfo().country();
    const QLocale::Territory territory = code.isEmpty() ? QLocale::AnyTerritory : QLocale::codeToTerritory(code);
    if (territory == QLocale::AnyTerritory) return QStringLiteral("unknown");
    return QLocale::territoryToString(territory);
}

std::function<void(db::Database&)> sampleDataFiller()
{
    return [](db::Database& company) { CreateSampleData(company, localeCountryName()); };
}

void registerSampleCompany(const std::function<void(std::function<void(db::Database&)>)>& setFiller) { setFiller(sampleDataFiller()); }

} // namespace kt7::sample

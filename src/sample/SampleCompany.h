#pragma once
// Writes the reserved "Sample Data" company: every row of sampleCompanyRows()
// appended to a freshly created, empty company database.
#include "platform/db/Database.h"
#include "sample/SampleData.h"

#include <QString>
#include <functional>

namespace kt7::sample {

// Fills the 39 sample tables of `company` (all 54 tables created and empty)
// with the rows for today's date (kt7::clock()) and the variant of the
// country: "Canada" gives the Canadian rows, any other name the generic ones.
// Shows the busy cursor while it runs.
//
// The whole fill is one transaction, with the table locks of every filled
// table except Company held throughout, so no other workstation sees or
// writes a half-filled sample. Any failure (a locked table, a row that is
// already there, an engine error) rolls every row back and is rethrown: the
// company is left empty, and filling it again works once the cause is gone.
void CreateSampleData(db::Database& company, const QString& englishCountryName);

// The same for given tables of rows (the ones sampleCompanyRows() returns).
void writeSampleRows(db::Database& company, const QList<SampleTable>& tables);

// The English name of the user's locale country (kt7::localeInfo()), "Canada"
// for "CA"; "unknown" when the locale names no country.
QString localeCountryName();

// The fill that the New Company dialog runs in its "Create Sample Data" mode:
// CreateSampleData with the locale's country.
std::function<void(db::Database&)> sampleDataFiller();

// Hands the fill to the New Company dialog at start-up, through the setter
// that dialog offers for it:
//   registerSampleCompany(&database::setSampleDataFiller);
void registerSampleCompany(const std::function<void(std::function<void(db::Database&)>)>& setFiller);

} // namespace kt7::sample

/*
 * Pins a fixed clock, makes a temporary company, fills it with the sample data for a country, and
 * on destruction closes the company before putting the previous clock back.
 */
#include "support/SampleCompanyFixture.h"

#include "sample/SampleCompany.h"

namespace kt7::test {

SampleCompanyFixture::SampleCompanyFixture(QDate today, const QString& country, db::Engine engine)
    : SampleCompanyFixture(today, country, [engine](std::optional<TempCompany>& company) { company.emplace(engine); })
{
}

SampleCompanyFixture::SampleCompanyFixture(QDate today, const QString& country, const db::CompanyLocation& location)
    : SampleCompanyFixture(today, country, [&location](std::optional<TempCompany>& company) { company.emplace(location); })
{
}

// The clock is set before the company is made, so the sample data is dated from the pinned today.
SampleCompanyFixture::SampleCompanyFixture(QDate today, const QString& country, const std::function<void(std::optional<TempCompany>&)>& make)
    : clock_(today), previousClock_(&kt7::clock()), variant_(sample::sampleVariantForCountry(country))
{
    kt7::setClock(&clock_);
    try {
        make(company_);
        sample::CreateSampleData(company_->db(), country);
    } catch (...) {
        company_.reset();
        kt7::setClock(previousClock_);
        throw;
    }
}

SampleCompanyFixture::~SampleCompanyFixture()
{
    // The reverse of set-up: the company is closed while the pinned clock is still installed.
    company_.reset();
    kt7::setClock(previousClock_);
}

QString SampleCompanyFixture::companyName() const
{
    return variant_ == sample::SampleVariant::Canadian ? QStringLiteral("Sample Data (Canadian)") : QStringLiteral("Sample Data");
}

} // namespace kt7::test

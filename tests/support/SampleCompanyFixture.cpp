#include "support/SampleCompanyFixture.h"

#include "sample/SampleCompany.h"

namespace kt7::test {

SampleCompanyFixture::SampleCompanyFixture(QDate today, const QString& country, db::Engine engine)
    : clock_(today), previousClock_(&kt7::clock()), variant_(sample::sampleVariantForCountry(country))
{
    kt7::setClock(&clock_);
    try {
        company_.emplace(engine);
        sample::CreateSampleData(company_->db(), country);
    } catch (...) {
        company_.reset();
        kt7::setClock(previousClock_);
        throw;
    }
}

SampleCompanyFixture::~SampleCompanyFixture()
{
    company_.reset();
    kt7::setClock(previousClock_);
}

QString SampleCompanyFixture::companyName() const
{
    return variant_ == sample::SampleVariant::Canadian ? QStringLiteral("Sample Data (Canadian)") : QStringLiteral("Sample Data");
}

} // namespace kt7::test

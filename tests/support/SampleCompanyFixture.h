#pragma once
// The sample company ("Sample Data") created for a pinned "today" and locale
// country, in a temporary folder or on the throwaway PostgreSQL cluster, and
// made the current company. "Today" stays pinned while the fixture lives, so
// tests see the sample documents in the current and previous months.
//
//   kt7::test::SampleCompanyFixture sample;             // 10 March 2027, Canada
//   kt7::test::SampleCompanyFixture generic({2027, 1, 2}, "France");
//   database::company() ... or sample.db()
#include "sample/SampleData.h"
#include "support/CompanyFixture.h"

#include "platform/system/Clock.h"

#include <QDate>
#include <QString>
#include <functional>
#include <optional>

namespace kt7::test {

class SampleCompanyFixture {
public:
    static QDate defaultToday() { return QDate(2027, 3, 10); }

    explicit SampleCompanyFixture(QDate today = defaultToday(), const QString& country = QStringLiteral("Canada"),
                                  db::Engine engine = db::Engine::SQLite);
    // The sample at `location` (a database on a cluster of the test's own).
    SampleCompanyFixture(QDate today, const QString& country, const db::CompanyLocation& location);
    ~SampleCompanyFixture();
    SampleCompanyFixture(const SampleCompanyFixture&) = delete;
    SampleCompanyFixture& operator=(const SampleCompanyFixture&) = delete;

    db::Database& db() { return company_->db(); }
    TempCompany& company() { return *company_; }
    QDate today() const { return clock_.today(); }
    sample::SampleDates dates() const { return sample::SampleDates::fromToday(today()); }
    sample::SampleVariant variant() const { return variant_; }
    // The sample company's name: "Sample Data (Canadian)" or "Sample Data".
    QString companyName() const;

private:
    SampleCompanyFixture(QDate today, const QString& country, const std::function<void(std::optional<TempCompany>&)>& make);
    FixedClock clock_;
    Clock* previousClock_;
    sample::SampleVariant variant_;
    std::optional<TempCompany> company_;
};

} // namespace kt7::test

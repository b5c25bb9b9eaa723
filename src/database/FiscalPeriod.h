#pragma once
// The fiscal period rules of the company record: the period check every
// document entry form runs before it saves an unposted document, and the
// default period a new document starts with.
#include "platform/db/Database.h"
#include "platform/system/Decision.h"

#include <QDate>

#include <optional>

namespace kt7::database {

// The period fields of the company record; a null field reads as 0.
struct CompanyPeriods {
    int fiscalYear = 0;
    int defaultYear = 0, defaultPeriod = 0;   // DefaultPeriodYYYY, DefaultPeriodPP
    int warnFromYear = 0, warnFromPeriod = 0; // WPeriodFrom...
    int warnToYear = 0, warnToPeriod = 0;     // WPeriodTo...
    int errorFromYear = 0, errorFromPeriod = 0;
    int errorToYear = 0, errorToPeriod = 0;

    // The company record of `db` (all zero when the Company table has no row).
    static CompanyPeriods read(db::Database& db);
};

// The period check. Refused (with the message and `periodField` to focus):
// no fiscal year defined, a year before the fiscal year, or outside the
// allowed window (tested in that order). A period outside the expected window
// needs confirmation: the form asks the warning question (OK/Cancel, Cancel
// the default); Cancel abandons the save without a further message. Allowed
// otherwise.
Decision checkGLPeriod(const CompanyPeriods& company, int glYear, int glPeriod, const QString& periodField = {});
// The same against the open company's record.
Decision checkGLPeriod(int glYear, int glPeriod, const QString& periodField = {});

// The period field's own rule, in every document that has one: empty, or a
// whole number from 1 to 12 (a period outside it has no balance column to
// post to). Refused "<n> is not a valid value for field 'Period'. The allowed
// range is 1 to 12", with `periodField` to focus.
Decision checkPeriodNumber(std::optional<int> glPeriod, const QString& periodField);

// The messages of the check.
QString fiscalYearUndefinedMessage();
QString priorToFiscalYearMessage();
QString outsideAllowedRangeMessage();
QString outsideExpectedRangeMessage();

// The period a new document starts in: the company's default period and year,
// each replaced by today's month or year when not above 0.
struct GLPeriod {
    int year = 0;
    int period = 0;
    bool operator==(const GLPeriod&) const = default;
};
GLPeriod defaultGLPeriod(const CompanyPeriods& company, QDate today);
// The same for the open company and kt7::clock().today().
GLPeriod defaultGLPeriod();

} // namespace kt7::database

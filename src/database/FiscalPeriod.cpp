/*
 * Reads the fiscal period fields of the Company record and applies them in two ways: it checks a
 * document's GL year and period against that record, and it chooses the period a new document
 * starts in. Each rule has a pure form that takes a CompanyPeriods and a convenience form that
 * reads company() first. Checks return a Decision: allow, confirm with a warning, or refuse with a
 * message and the field to focus. checkPeriodNumber is separate from checkGLPeriod because it only
 * tests the 1 to 12 range and needs no company record.
 */
#include "database/FiscalPeriod.h"

#include "database/CompanyDatabase.h"
#include "platform/db/Table.h"
#include "platform/system/Clock.h"

namespace kt7::database {

// Opens the Company table and copies its period columns into a fresh CompanyPeriods, so an empty
// table returns all fields at 0.
CompanyPeriods CompanyPeriods::read(db::Database& db)
{
    CompanyPeriods c;
    db::Table t(db, QStringLiteral("Company"));
    t.open();
    if (t.isEmpty()) return c;
    c.fiscalYear = t.asInteger(QStringLiteral("FiscalYear"));
    c.defaultYear = t.asInteger(QStringLiteral("DefaultPeriodYYYY"));
    c.defaultPeriod = t.asInteger(QStringLiteral("DefaultPeriodPP"));
    c.warnFromYear = t.asInteger(QStringLiteral("WPeriodFromYYYY"));
    c.warnFromPeriod = t.asInteger(QStringLiteral("WPeriodFromPP"));
    c.warnToYear = t.asInteger(QStringLiteral("WPeriodToYYYY"));
    c.warnToPeriod = t.asInteger(QStringLiteral("WPeriodToPP"));
    c.errorFromYear = t.asInteger(QStringLiteral("EPeriodFromYYYY"));
    c.errorFromPeriod = t.asInteger(QStringLiteral("EPeriodFromPP"));
    c.errorToYear = t.asInteger(QStringLiteral("EPeriodToYYYY"));
    c.errorToPeriod = t.asInteger(QStringLiteral("EPeriodToPP"));
    return c;
}

QString fiscalYearUndefinedMessage() { return QStringLiteral("Current fiscal year is not yet defined...\nSee \"Your Company\""); }
QString priorToFiscalYearMessage() { return QStringLiteral("GL Period is prior to current fiscal year \nas defined by \"Your Company\""); }
QString outsideAllowedRangeMessage() { return QStringLiteral("GL Period is not within allowed range \nas defined by \"Your Company\""); }
QString outsideExpectedRangeMessage() { return QStringLiteral("GL Period is not within expected range \nas defined by \"Your Company\"."); }

// Order matters. A missing fiscal year refuses before any window is looked at, and the error
// window is tested before the warning window. For example, with fiscal year 2024, error window
// 202401 to 0 (no upper limit), warning window 202401 to 202406 and a GL period of 2024/9: p is
// 202409, so the error test passes and the warning test fails because 202406 < 202409, and the
// result is confirm.
Decision checkGLPeriod(const CompanyPeriods& c, int glYear, int glPeriod, const QString& periodField)
{
    // Periods compare as yyyypp; an unset lower bound is 0 (no limit), an
    // unset upper bound (below 1) means no upper limit.
    const qint64 p = qint64(glYear) * 100 + glPeriod;
    const qint64 eFrom = qint64(c.errorFromYear) * 100 + c.errorFromPeriod;
    const qint64 eTo = qint64(c.errorToYear) * 100 + c.errorToPeriod;
    const qint64 wFrom = qint64(c.warnFromYear) * 100 + c.warnFromPeriod;
    const qint64 wTo = qint64(c.warnToYear) * 100 + c.warnToPeriod;

    if (c.fiscalYear == 0) return Decision::refuse(fiscalYearUndefinedMessage(), periodField);
    if (glYear < c.fiscalYear) return Decision::refuse(priorToFiscalYearMessage(), periodField);
    if (p < eFrom || (eTo >= 1 && eTo < p)) return Decision::refuse(outsideAllowedRangeMessage(), periodField);
    if (p < wFrom || (wTo > 0 && wTo < p)) return Decision::confirm(outsideExpectedRangeMessage(), periodField);
    return Decision::allow();
}

// Reads the company record again on every call, so a change made in "Your Company" takes effect at
// the next check.
Decision checkGLPeriod(int glYear, int glPeriod, const QString& periodField)
{
    return checkGLPeriod(CompanyPeriods::read(company()), glYear, glPeriod, periodField);
}

// An empty period is allowed. A filled one must be 1 to 12; 0 or 13 is refused, with the number
// put into the message.
Decision checkPeriodNumber(std::optional<int> glPeriod, const QString& periodField)
{
    if (!glPeriod || (*glPeriod >= 1 && *glPeriod <= 12)) return Decision::allow();
    return Decision::refuse(QStringLiteral("%1 is not a valid value for field 'Period'. The allowed range is 1 to 12").arg(*glPeriod), periodField);
}

// Each part falls back on its own. With defaultYear 0 and defaultPeriod 4, the year comes from
// today and the period stays 4.
GLPeriod defaultGLPeriod(const CompanyPeriods& c, QDate today)
{
    return {c.defaultYear > 0 ? c.defaultYear : today.year(), c.defaultPeriod > 0 ? c.defaultPeriod : today.month()};
}

GLPeriod defaultGLPeriod() { return defaultGLPeriod(CompanyPeriods::read(company()), clock().today()); }

} // namespace kt7::database

/*
 * Tests the shell's shared services: windowed date parsing, access rights, handling of edit
 * errors, the user name, printer queries and folder copying. strToDateWindowed reads text in the
 * locale's order of day, month and year, moves one- and two-digit years into a fixed window, and
 * refuses full years outside the years taken; a DateEdit uses it as its parser. checkAccess,
 * holdsRight and securityAdminExists decide rights from a RightsSource test double. editError and
 * runEdit turn database errors into prompts and a retry or abort. ScriptedPrompt checks every
 * expected message, caption and answer, while the clock, user name source and printer service are
 * process-wide hooks that each test sets and then resets to nullptr.
 */
#include "shell/MainServices.h"

#include "platform/db/DbError.h"
#include "platform/report/PrinterService.h"
#include "platform/system/Clock.h"
#include "platform/system/Error.h"
#include "platform/ui/DateEdit.h"
#include "support/ScriptedPrompt.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>

using namespace kt7::shell;
using kt7::FixedLocale;
using kt7::test::ScriptedPrompt;
namespace ui = kt7::ui;

// ------------------------------------------------------------- dates

// One- and two-digit years fall in 1950 to 2049; a year typed in full is
// taken as typed from 1950 to 2050 and below 1900 (three digits too).
TEST(StrToDateWindowed, ConvertsByLocaleOrderAndYearWindow)
{
    // A fixed clock makes a date typed without a year, such as "3/4", take its year from the
    // clock, so the expected results do not depend on when the test runs.
    kt7::FixedClock today(QDate(2026, 6, 15));
    kt7::setClock(&today);
    // Each locale's format decides the order of the parts: "M/d/yyyy" puts the month first,
    // "dd/MM/yyyy" the day first, and "yyyy/MM/dd" the year first.
    const FixedLocale us(QStringLiteral("US"), QStringLiteral("M/d/yyyy"), QLatin1Char('/'));
    const FixedLocale gb(QStringLiteral("GB"), QStringLiteral("dd/MM/yyyy"), QLatin1Char('/'));
    const FixedLocale de(QStringLiteral("DE"), QStringLiteral("dd.MM.yyyy"), QLatin1Char('.'));
    const FixedLocale jp(QStringLiteral("JP"), QStringLiteral("yyyy/MM/dd"), QLatin1Char('/'));
    struct Case {
        const FixedLocale* locale;
        const char* text;
        QDate expected;
    };
    // The cases show that "999" and "0999" both give year 999, that "49" maps to 2049 and "50" to
    // 1950, that the single digit "5" maps to 2005, and that blanks around the parts are ignored.
    const Case cases[] = {
        {&us, "2/29/00", QDate(2000, 2, 29)},     {&us, "02/29/00", QDate(2000, 2, 29)}, {&us, "02/29/2000", QDate(2000, 2, 29)},
        {&us, "1/15/1899", QDate(1899, 1, 15)},   {&us, "1/15/999", QDate(999, 1, 15)},  {&us, "1/15/0999", QDate(999, 1, 15)},
        {&us, "12/31/49", QDate(2049, 12, 31)},   {&us, "1/1/50", QDate(1950, 1, 1)},    {&us, "1/1/99", QDate(1999, 1, 1)},
        {&us, "1/1/2050", QDate(2050, 1, 1)},     {&us, "1/1/1950", QDate(1950, 1, 1)},  {&us, "3/4", QDate(2026, 3, 4)},
        {&us, " 3 / 4 / 05 ", QDate(2005, 3, 4)}, {&gb, "29/02/00", QDate(2000, 2, 29)}, {&gb, "31/12/2050", QDate(2050, 12, 31)},
        {&gb, "3/4", QDate(2026, 4, 3)},          {&de, "1.2.2003", QDate(2003, 2, 1)},  {&jp, "2003/2/1", QDate(2003, 2, 1)},
        {&jp, "49/1/2", QDate(2049, 1, 2)},       {&us, "1/1/5", QDate(2005, 1, 1)},     {&jp, "1899/12/31", QDate(1899, 12, 31)},
    };
    for (const auto& c : cases) EXPECT_EQ(strToDateWindowed(QString::fromLatin1(c.text), *c.locale), c.expected) << c.text;
    // The clock hook is reset so that later tests read the real clock again.
    kt7::setClock(nullptr);
}

TEST(StrToDateWindowed, RefusesTextThatIsNoDateOfTheLocale)
{
    const FixedLocale us(QStringLiteral("US"), QStringLiteral("M/d/yyyy"), QLatin1Char('/'));
    const FixedLocale gb(QStringLiteral("GB"), QStringLiteral("dd/MM/yyyy"), QLatin1Char('/'));
    struct Case {
        const FixedLocale* locale;
        const char* text;
    };
    // These texts are refused for several reasons: the parts are in the wrong order for the
    // locale, the month is 13 or 0, or the day does not exist (1900 is not a leap year). Other
    // texts are refused for having four parts, a foreign separator, a sign, or a year of five
    // digits. "2/30/2060" is refused with the plain message, not the year message, so the invalid
    // day is reported first.
    const Case cases[] = {{&us, "29/02/00"},  {&gb, "02/29/00"},  {&us, ""},         {&us, "abc"},      {&us, "13/1/2020"},
                          {&us, "2/30/2020"}, {&us, "2/29/1900"}, {&us, "1/2/3/4"},  {&us, "1.2.2003"}, {&us, "1/-2/2003"},
                          {&us, "1/2/20031"}, {&us, "0/1/2003"},  {&us, "2/30/2060"}};
    for (const auto& c : cases) {
        try {
            strToDateWindowed(QString::fromLatin1(c.text), *c.locale);
            ADD_FAILURE() << "accepted " << c.text;
        } catch (const kt7::UserError& e) {
            // The message quotes the text exactly as it was typed.
            EXPECT_EQ(e.message(), QStringLiteral("'%1' is not a valid date").arg(QString::fromLatin1(c.text)));
        }
    }
}

// A year typed in full is never moved: one from 1900 to 1949 or above 2050
// is refused, naming the years taken.
TEST(StrToDateWindowed, RefusesAFullYearOutsideTheYearsTaken)
{
    const FixedLocale us(QStringLiteral("US"), QStringLiteral("M/d/yyyy"), QLatin1Char('/'));
    const FixedLocale gb(QStringLiteral("GB"), QStringLiteral("dd/MM/yyyy"), QLatin1Char('/'));
    const FixedLocale jp(QStringLiteral("JP"), QStringLiteral("yyyy/MM/dd"), QLatin1Char('/'));
    struct Case {
        const FixedLocale* locale;
        const char* text;
    };
    // The boundary cases 1/1/1900, 12/31/1949 and 1/1/2051 sit just inside the refused ranges, and
    // the year-first locale follows the same rule.
    const Case cases[] = {{&us, "1/1/2060"}, {&us, "1/15/1930"}, {&us, "1/1/1900"},   {&us, "12/31/1949"}, {&us, "1/1/2051"},
                          {&us, "1/1/9999"}, {&gb, "1/1/2060"},  {&gb, "31/12/2051"}, {&jp, "2060/1/1"},   {&jp, "1930/1/1"}};
    for (const auto& c : cases) {
        try {
            const QDate d = strToDateWindowed(QString::fromLatin1(c.text), *c.locale);
            ADD_FAILURE() << "took " << c.text << " as " << d.toString(Qt::ISODate).toStdString();
        } catch (const kt7::UserError& e) {
            EXPECT_EQ(e.message(),
                      QStringLiteral("'%1' is not a valid date: enter a year from 1950 to 2050").arg(QString::fromLatin1(c.text)));
        }
    }
}

// A date edit reads a year the same way whether the date is typed with the
// locale's separator or in the shown form with the month's name.
TEST(StrToDateWindowed, ADateEditTakesOrRefusesAFullYearInEitherForm)
{
    const FixedLocale us(QStringLiteral("US"), QStringLiteral("M/d/yyyy"), QLatin1Char('/'));
    struct Case {
        const char* format;
        const char* text;
        QDate expected; // null: refused, naming the years taken
    };
    // A full year such as 2060 is refused in both the locale form and the display form. Under "dd
    // MMM yy", a typed "60" is windowed to 1960, but a typed "2060" is still refused.
    const Case cases[] = {
        {"dd MMM yyyy", "1/1/2060", {}},
        {"dd MMM yyyy", "01 Jan 2060", {}},
        {"dd MMM yyyy", "1/1/1930", {}},
        {"dd MMM yyyy", "01 Jan 1930", {}},
        {"dd MMM yyyy", "1/1/2050", QDate(2050, 1, 1)},
        {"dd MMM yyyy", "01 Jan 2050", QDate(2050, 1, 1)},
        {"dd MMM yyyy", "31 Dec 1899", QDate(1899, 12, 31)},
        {"dd MMM yyyy", "1/1/60", QDate(1960, 1, 1)},
        {"dd MMM yyyy", "1/1/30", QDate(2030, 1, 1)},
        {"dd MMM yyyy", "1/1/5", QDate(2005, 1, 1)},
        {"dd MMM yy", "01 Jan 60", QDate(1960, 1, 1)},
        {"dd MMM yy", "01 Jan 30", QDate(2030, 1, 1)},
        {"dd MMM yy", "1/1/2060", {}},
        {"dd MMM yy", "12/31/1899", QDate(1899, 12, 31)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.format) + " " + c.text);
        kt7::ui::DateEdit edit;
        edit.setDisplayFormat(QString::fromLatin1(c.format));
        // The parser captures the locale by reference, and the locale outlives each edit in the
        // loop.
        edit.setParser([&us](const QString& text) { return strToDateWindowed(text, us); });
        edit.setText(QString::fromLatin1(c.text));
        if (c.expected.isValid()) {
            EXPECT_EQ(edit.date(), c.expected);
            continue;
        }
        try {
            // date() throws UserError for refused text, so the read must sit inside the try.
            const QDate d = edit.date();
            ADD_FAILURE() << "took " << d.toString(Qt::ISODate).toStdString();
        } catch (const kt7::UserError& e) {
            EXPECT_EQ(e.message(),
                      QStringLiteral("'%1' is not a valid date: enter a year from 1950 to 2050").arg(QString::fromLatin1(c.text)));
        }
    }
}

// ------------------------------------------------------------- rights

namespace {

// Maps each user to their rights, each right held as an optional flag. An unknown user or an
// unknown right reads as nullopt, and anyUserWithRight counts only a flag that is true.
class UsersDouble : public RightsSource {
public:
    std::map<QString, std::map<QString, std::optional<bool>>> rows;
    // An empty map means no users exist, which checkAccess takes as security having no users.
    bool anyUser() override { return !rows.empty(); }
    std::optional<bool> right(const QString& user, const QString& rightName) override
    {
        auto u = rows.find(user);
        if (u == rows.end()) return std::nullopt;
        auto r = u->second.find(rightName);
        return r == u->second.end() ? std::nullopt : r->second;
    }
    bool anyUserWithRight(const QString& rightName) override
    {
        for (auto& [name, rights] : rows)
            if (right(name, rightName).value_or(false)) return true;
        return false;
    }
};

const QString kSecurityCaption = QStringLiteral("KT7 Accounting Security");

} // namespace

TEST(CheckAccess, AllowsOrRefusesByTheLiveRight)
{
    UsersDouble users;
    // The first user holds one right that is true, one that is false and one that is empty, so all
    // three states of the optional flag are covered.
    users.rows[QStringLiteral("Ann")] = {
        {QStringLiteral("APInvoices"), true}, {QStringLiteral("Vendors"), false}, {QStringLiteral("JVs"), std::nullopt}};
    users.rows[QStringLiteral("Bob")] = {{QStringLiteral("Security"), true}};
    struct Case {
        const char* scenario;
        bool active;
        const char* user;
        const char* right;
        const char* label;
        bool allowed;
        const char* refusal;
    };
    // The refusal names the label, or the right's name when the label is empty. A false right and
    // an empty right are both refused. A user who is missing from the map, or whose name differs
    // only in case, is refused too. With security off, access is allowed without any prompt.
    const Case cases[] = {
        {"security off", false, "", "Vendors", "Vendors", true, nullptr},
        {"right true", true, "Ann", "APInvoices", "AP Invoices", true, nullptr},
        {"right false", true, "Ann", "Vendors", "Vendors", false, "Ann is not allowed access to Vendors."},
        {"right empty", true, "Ann", "JVs", "JVs", false, "Ann is not allowed access to JVs."},
        {"no label", true, "Ann", "Vendors", "", false, "Ann is not allowed access to Vendors."},
        {"row deleted", true, "Carl", "APInvoices", "AP Invoices", false, "Carl is not allowed access to AP Invoices."},
        {"name case", true, "ann", "APInvoices", "AP Invoices", false, "ann is not allowed access to AP Invoices."},
        {"no user", true, "", "APInvoices", "AP Invoices", false, "No user is logged in: access to AP Invoices is not allowed."},
        {"no user, no label", true, "", "APInvoices", "", false, "No user is logged in: access to APInvoices is not allowed."},
    };
    for (const auto& c : cases) {
        ScriptedPrompt p;
        // A prompt is expected only when access is refused, so an allowed case that showed a box
        // would fail the script.
        if (c.refusal) p.expect(QString::fromLatin1(c.refusal), kSecurityCaption, ui::OK);
        EXPECT_EQ(checkAccess(&users, c.active, QString::fromLatin1(c.user), QString::fromLatin1(c.right), QString::fromLatin1(c.label)),
                  c.allowed)
            << c.scenario;
        ScriptedPrompt silent; // the same verdict, without a box
        EXPECT_EQ(holdsRight(&users, c.active, QString::fromLatin1(c.user), QString::fromLatin1(c.right)), c.allowed) << c.scenario;
    }
}

TEST(CheckAccess, AllowsEverythingOnceTheUsersTableIsEmpty)
{
    UsersDouble users; // security was active at login; every user has been deleted since
    ScriptedPrompt p;
    // anyUser is false, so access is allowed even though the active flag is true.
    EXPECT_TRUE(checkAccess(&users, true, QStringLiteral("Ann"), QStringLiteral("Vendors"), QStringLiteral("Vendors")));
}

TEST(SecurityAdminExists, NeedsAUserWithTheSecurityRightWhileUsersExist)
{
    UsersDouble users;
    ScriptedPrompt p;
    // With no users at all, the check passes and shows no box.
    EXPECT_TRUE(securityAdminExists(&users));
    users.rows[QStringLiteral("Ann")] = {{QStringLiteral("Security"), false}};
    users.rows[QStringLiteral("Bob")] = {{QStringLiteral("Vendors"), true}};
    // Users exist, but none holds Security as true (a false flag does not count), so the exit
    // message is shown and the check fails.
    p.expect(QStringLiteral("Exit not allowed yet...\n\nIf security is active (one or more users specified), then "
                            "at least one user must be allowed access to Security."),
             QStringLiteral("KT7 Accounting"), ui::OK);
    EXPECT_FALSE(securityAdminExists(&users));
    users.rows[QStringLiteral("Bob")][QStringLiteral("Security")] = true;
    // Once one user holds Security as true, the check passes.
    EXPECT_TRUE(securityAdminExists(&users));
}

// ------------------------------------------------------------- edit errors

namespace {
// The table name passed to editError appears in quotes in both messages.
const QString kLocked = QStringLiteral("The 'tblCustomer' record you are trying to edit or delete is currently locked. "
                                       "Do you want to try again?");
const QString kChanged = QStringLiteral("A record you are trying to edit or delete on 'tblCustomer' has been changed "
                                        "or deleted since last retrieved.\nData will now be refreshed.");
} // namespace

TEST(EditError, AnswersEachEngineErrorWithItsMessage)
{
    using kt7::db::DbError;
    struct Case {
        const char* scenario;
        DbError error;
        const QString text;
        const char* caption;
        ui::Button answer;
        DataAction action;
        int refreshes;
    };
    // Each DbError code selects its own message and caption. For the locked code, Yes gives Retry
    // and No gives Abort. The changed code shows a warning and calls the refresh callback once.
    // Any other code shows the error's own text under "Error" and aborts.
    const Case cases[] = {
        {"locked, retry", DbError(10258, QStringLiteral("locked")), kLocked, "Warning", ui::Yes, DataAction::Retry, 0},
        {"locked, give up", DbError(10258, QStringLiteral("locked")), kLocked, "Warning", ui::No, DataAction::Abort, 0},
        {"changed", DbError(8708, QStringLiteral("changed")), kChanged, "Warning", ui::OK, DataAction::Abort, 1},
        {"duplicate", DbError(9729, QStringLiteral("Duplicate key in index 'CustomerNo'")),
         QStringLiteral("Duplicate key in index 'CustomerNo'"), "Error", ui::OK, DataAction::Abort, 0},
        {"corrupt", DbError(8961, QStringLiteral("Customer table is damaged")), QStringLiteral("Customer table is damaged"), "Error",
         ui::OK, DataAction::Abort, 0},
    };
    for (const auto& c : cases) {
        ScriptedPrompt p;
        p.expect(c.text, QString::fromLatin1(c.caption), c.answer);
        int refreshes = 0;
        EXPECT_EQ(editError(QStringLiteral("tblCustomer"), c.error, [&] { ++refreshes; }), c.action) << c.scenario;
        EXPECT_EQ(refreshes, c.refreshes) << c.scenario;
    }
    ScriptedPrompt p;
    p.expect(QStringLiteral("disk full"), QStringLiteral("Error"), ui::OK);
    // An exception that is not a DbError shows its what() text and aborts, and no refresh callback
    // is passed.
    EXPECT_EQ(editError(QStringLiteral("tblCustomer"), std::runtime_error("disk full")), DataAction::Abort);
}

TEST(EditError, RetriesALockedRecordUntilReleasedOrRefused)
{
    int attempts = 0;
    // The action throws a locked error on its first two calls and succeeds on the third.
    auto lockedTwice = [&] {
        if (++attempts <= 2) throw kt7::db::DbError(10258, QStringLiteral("locked"));
    };
    {
        ScriptedPrompt p;
        // Answering Yes twice lets the third attempt succeed, so runEdit returns true after three
        // attempts.
        p.expect(kLocked, ui::Yes).expect(kLocked, ui::Yes);
        EXPECT_TRUE(runEdit(QStringLiteral("tblCustomer"), lockedTwice));
        EXPECT_EQ(attempts, 3);
    }
    attempts = 0;
    {
        ScriptedPrompt p;
        // A No on the second prompt stops runEdit after two attempts, and it returns false.
        p.expect(kLocked, ui::Yes).expect(kLocked, ui::No);
        EXPECT_FALSE(runEdit(QStringLiteral("tblCustomer"), lockedTwice));
        EXPECT_EQ(attempts, 2);
    }
}

// ------------------------------------------------------------- user name, printer

namespace {
class NameDouble : public kt7::UserNameSource {
public:
    QString name;
    QString userName() const override { return name; }
};
class PrinterDouble : public kt7::report::PrinterService {
public:
    // fails makes both printer queries throw, and defaultPaperIsA4 is false whenever no printer is
    // present.
    bool present = false, a4 = false, fails = false;
    bool hasDefaultPrinter() const override
    {
        if (fails) throw std::runtime_error("no spooler");
        return present;
    }
    bool defaultPaperIsA4() const override
    {
        if (fails) throw std::runtime_error("no spooler");
        return present && a4;
    }
    QString defaultPrinterName() const override { return present ? QStringLiteral("Office") : QString(); }
};
} // namespace

TEST(WindowsUserName, GivesNamesOfAtMostThirtyCharacters)
{
    NameDouble n;
    kt7::setUserNameSource(&n);
    n.name = QString(30, QLatin1Char('a'));
    EXPECT_EQ(getWindowsUserName(), n.name);
    n.name = QString(31, QLatin1Char('a'));
    // A name of 31 characters gives an empty string rather than being cut to 30.
    EXPECT_EQ(getWindowsUserName(), QString());
    kt7::setUserNameSource(nullptr);
}

TEST(PrinterDefined, IsFalseWithoutAPrinterOrOnFailure)
{
    PrinterDouble printer;
    kt7::report::setPrinterService(&printer);
    EXPECT_FALSE(printerDefined());
    printer.present = true;
    EXPECT_TRUE(printerDefined());
    EXPECT_FALSE(defaultPaperIsA4());
    printer.a4 = true;
    EXPECT_TRUE(defaultPaperIsA4());
    // An exception from the printer service reads as false in both queries and is not passed on.
    printer.fails = true;
    EXPECT_FALSE(printerDefined());
    EXPECT_FALSE(defaultPaperIsA4());
    kt7::report::setPrinterService(nullptr);
}

// ------------------------------------------------------------- file copy

namespace {
// The ASSERT returns only from this helper; the calling test carries on.
void put(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}
QByteArray get(const QString& path)
{
    QFile f(path);
    // A missing file reads as "<missing>", so it cannot equal any of the expected contents.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}
} // namespace

TEST(CopyFiles, CopiesTheFilesOfAFolderIntoANewOrExistingFolder)
{
    QTemporaryDir tmp;
    const QDir company(tmp.filePath(QStringLiteral("acme")));
    // The file inside the subfolder must not be copied, because the pattern takes only files at
    // the top level.
    QDir().mkpath(company.filePath(QStringLiteral("backup/Monday")));
    put(company.filePath(QStringLiteral("company.db")), "books");
    put(company.filePath(QStringLiteral("kt7.lock")), "");
    put(company.filePath(QStringLiteral("backup/Monday/old.db")), "old");
    // The target folder does not exist yet; copyFiles must create it, and it accepts the path with
    // a trailing slash.
    const QString target = company.filePath(QStringLiteral("backup/Tuesday/"));

    QString error;
    ASSERT_TRUE(copyFiles(company.filePath(QStringLiteral("*.*")), target, &error)) << error.toStdString();
    EXPECT_EQ(QDir(target).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot),
              (QStringList{QStringLiteral("company.db"), QStringLiteral("kt7.lock")})); // files only
    EXPECT_EQ(get(QDir(target).filePath(QStringLiteral("company.db"))), QByteArray("books"));

    put(company.filePath(QStringLiteral("company.db")), "more books");
    ASSERT_TRUE(copyFiles(company.filePath(QStringLiteral("*.*")), target, &error));
    // A second copy into the existing folder overwrites the earlier copy of the file.
    EXPECT_EQ(get(QDir(target).filePath(QStringLiteral("company.db"))), QByteArray("more books"));
}

TEST(CopyFiles, ReportsFailureInsteadOfSuccess)
{
    QTemporaryDir tmp;
    put(tmp.filePath(QStringLiteral("a.db")), "x");
    put(tmp.filePath(QStringLiteral("blocker")), "a file where the folder should go");
    QString error;
    // A missing source folder gives false together with an error text.
    EXPECT_FALSE(copyFiles(tmp.filePath(QStringLiteral("missing/*.*")), tmp.filePath(QStringLiteral("out")), &error));
    EXPECT_FALSE(error.isEmpty());
    error.clear();
    // The target cannot be created below a plain file, so the copy fails and reports why.
    EXPECT_FALSE(copyFiles(tmp.filePath(QStringLiteral("*.*")), tmp.filePath(QStringLiteral("blocker/sub")), &error));
    EXPECT_FALSE(error.isEmpty());
}

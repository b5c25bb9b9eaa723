// The import as a whole: all-or-nothing replacement of the company's data,
// the tables the older database lacks, and the window's checks and messages.
#include "shell/ImportForm.h"
#include "shell/Maintenance.h"
#include "shell/ImportRules.h"

#include "database/CompanyDatabase.h"
#include "fixtures/import/OldCompany.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/system/Error.h"
#include "shell/ImportSource.h"
#include "platform/ui/WindowRegistry.h"
#include "support/CompanyFixture.h"
#include "support/PgSupport.h"
#include "support/ScriptedPrompt.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace kt7::test::oldcompany;
namespace imp = kt7::shell::import;
using kt7::db::Table;

// Every row of every table of the company, as text, for before/after comparisons.
QStringList dump(kt7::db::Database& db)
{
    QStringList out;
    for (const QString& table : imp::clearOrder()) {
        Table t(db, table);
        for (t.open(); !t.eof(); t.next()) {
            QStringList values;
            for (const auto& f : t.definition().fields) values << t.value(f.name).toString();
            out << table + ": " + values.join('|');
        }
    }
    return out;
}

class ImportRunBase {
protected:
    std::unique_ptr<kt7::test::TempCompany> company_;
    QTemporaryDir dir;
    kt7::test::TempCompany& company() { return *company_; }

    void seed(kt7::db::Engine engine)
    {
        company_ = std::make_unique<kt7::test::TempCompany>(engine);
        // The current data the import must replace, or keep when it fails.
        kt7::db::Database& db = company_->db();
        Table co(db, "Company");
        co.open();
        co.insert();
        co.setValue("CompanyNo", 1);
        co.setValue("CompanyName", "Current Books");
        co.setValue("FiscalYear", 2008);
        co.setValue("ApplicationVersion", "2008.5");
        co.post();
        Table acc(db, "GLAccnt");
        acc.open();
        acc.insert();
        acc.setValue("GLAccountID", 1);
        acc.setValue("GLAccount", "1006");
        acc.setValue("AccountName", "Bank");
        acc.setValue("AccountType", 1);
        acc.post();
        Table cust(db, "Customer");
        cust.open();
        cust.insert();
        cust.setValue("CustomerID", 10000);
        cust.setValue("CustomerNo", "NOW");
        cust.post();
    }

    QString oldFolder(const QList<OldTable>& tables)
    {
        const QString folder = QDir(dir.path()).filePath(QStringLiteral("Old%1").arg(++n_));
        build(folder, tables);
        return folder;
    }

private:
    int n_ = 0;
};

// The all-or-nothing run on both engines (a failed statement spoils a
// server transaction: it must still roll back to the data as it was).
class ImportRunTest : public ImportRunBase, public ::testing::TestWithParam<kt7::db::Engine> {
protected:
    void SetUp() override
    {
        KT7_SKIP_WITHOUT_PG(GetParam());
        seed(GetParam());
    }
};

INSTANTIATE_TEST_SUITE_P(Engines, ImportRunTest, ::testing::Values(kt7::db::Engine::SQLite, kt7::db::Engine::PostgreSQL),
                         [](const auto& i) { return i.param == kt7::db::Engine::SQLite ? "SQLite" : "PostgreSQL"; });

struct FailureCase {
    const char* name;
    QList<OldTable> tables;
    QString messageStart, messageEnd;
};

TEST_P(ImportRunTest, AFailedImportLeavesTheCompanyExactlyAsItWas)
{
    const FailureCase cases[] = {
        {"two items with one number",
         {companyRow(),
          chartOfAccounts(),
          {layout("Item"),
           {{{"ItemID", 1}, {"ItemNo", "X"}, {"ItemDescription", "One"}, {"SalesGLAccountID", 10}},
            {{"ItemID", 2}, {"ItemNo", "X"}, {"ItemDescription", "Two"}, {"SalesGLAccountID", 10}}}}},
         "An error occurred while trying to import data from Item.DAT\n"
         "This version does not allow duplicate data such as item number, customer number, etc.\n"
         "See following message for details...\n\n",
         "\n\nThis must be corrected using the old version of the program before data can be imported."},
        {"a field the conversion copies is missing",
         {companyRow(),
          chartOfAccounts(),
          {layout("Bank", {"BankGLAccountID", "CurrencyID"}, {text("BankGLAccount", 10)}), {{{"BankID", 1}, {"BankName", "B"}}}}},
         "Field 'CurrencyID' not found",
         ""},
        {"an older customer field the new table lacks",
         {companyRow(),
          chartOfAccounts(),
          {layout("Customer", {}, {text("BillToNo", 10), text("Region", 10)}),
           {{{"CustomerID", 1}, {"CustomerNo", "C"}, {"CurrencyID", 1}}}}},
         "Field 'Region' not found",
         ""},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList before = dump(company().db());
        kt7::shell::FolderImportSource source(oldFolder(c.tables));
        try {
            imp::runImport(company().db(), source);
            ADD_FAILURE() << "the import went through";
        } catch (const std::exception& e) {
            const QString message = QString::fromUtf8(e.what());
            EXPECT_TRUE(message.startsWith(c.messageStart)) << e.what();
            EXPECT_TRUE(message.endsWith(c.messageEnd)) << e.what();
        }
        EXPECT_EQ(dump(company().db()), before);
    }
}

// A date field of the older database holding a text that is no date stops
// the import, naming the table, the row and the field; nothing is written.
// A date that is one is imported as it is.
TEST_P(ImportRunTest, ADateFieldHoldingNoDateStopsTheImportNamingTableRowAndField)
{
    struct DateCase {
        const char* stored;
        QDate imported; // invalid: the import is refused
    };
    const DateCase cases[] = {
        {"2026-02-30", {}},
        {"abc", {}},
        {"01/01/2060", {}},
        {"2008-02-29", QDate(2008, 2, 29)},
    };
    const auto jv = [](int id, const QDate& date) {
        return QVariantMap{{"JVID", id},     {"GLYear", 2008},    {"GLPeriod", 2},     {"JVNumber", id},
                           {"Source", "GL"}, {"TransType", "JV"}, {"TransDate", date}, {"TransDescription", "Rent"}};
    };
    for (const DateCase& c : cases) {
        SCOPED_TRACE(c.stored);
        const QString folder =
            oldFolder({companyRow(), chartOfAccounts(), {layout("JV"), {jv(1, QDate(2008, 2, 1)), jv(2, QDate(2008, 2, 2))}}});
        {
            // The text goes into the older file as it is, past the typed writer.
            auto old = kt7::db::Database::open(kt7::db::CompanyLocation::local(folder), kt7::db::Schema());
            kt7::db::Query put(*old);
            put.lines() << R"(UPDATE "JV" SET "TransDate" = :text WHERE "JVID" = 2)";
            put.bind("text", QString::fromLatin1(c.stored));
            ASSERT_EQ(put.exec(), 1);
        }
        const QStringList before = dump(company().db());
        kt7::shell::FolderImportSource source(folder);
        if (c.imported.isValid()) {
            imp::runImport(company().db(), source);
            kt7::db::Query q(company().db());
            q.lines() << R"(SELECT "TransDate" FROM "JV" WHERE "JVID" = 2)";
            q.open();
            ASSERT_TRUE(q.next());
            EXPECT_EQ(q.asDate("TransDate"), c.imported);
            continue;
        }
        try {
            imp::runImport(company().db(), source);
            ADD_FAILURE() << "the import went through";
        } catch (const kt7::UserError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("An error occurred while trying to import data from JV.DAT\n"
                                                  "Row 2, field 'TransDate': '%1' is not a date\n\n"
                                                  "This must be corrected using the old version of the program before data can be "
                                                  "imported.")
                                       .arg(QString::fromLatin1(c.stored)));
        }
        EXPECT_EQ(dump(company().db()), before);
    }
}

TEST_P(ImportRunTest, RefusedWhileAnotherSessionHasTheCompanyOpen)
{
    const QStringList before = dump(company().db());
    kt7::shell::FolderImportSource source(oldFolder({companyRow(), chartOfAccounts()}));
    auto other = kt7::database::openCompanyDatabase(company().location());
    try {
        imp::runImport(company().db(), source);
        ADD_FAILURE() << "the import ran beside another session";
    } catch (const kt7::db::DbError& e) {
        EXPECT_EQ(e.message(), "No one else can be using KT7 Accounting");
    }
    other.reset();
    EXPECT_EQ(dump(company().db()), before);
}

// The window holds exclusive use for its whole run; the import's own hold
// nests inside it and must not hand the company back to shared use early.
TEST_P(ImportRunTest, TheCompanyStaysExclusiveUntilTheWindowsHoldEnds)
{
    kt7::shell::FolderImportSource source(oldFolder({companyRow(), chartOfAccounts()}));
    {
        kt7::shell::ExclusiveUse window(company().db());
        imp::runImport(company().db(), source);
        EXPECT_TRUE(company().db().exclusive());
        EXPECT_THROW(kt7::database::openCompanyDatabase(company().location()), std::exception);
    }
    EXPECT_FALSE(company().db().exclusive());
    EXPECT_NO_THROW(kt7::database::openCompanyDatabase(company().location()));
}

TEST_P(ImportRunTest, TablesMissingInTheOlderDatabaseAreWarnedAndLeftEmpty)
{
    kt7::shell::FolderImportSource source(oldFolder({companyRow(2003), chartOfAccounts()}));
    QStringList warnings, statuses;
    imp::ImportCallbacks cb;
    cb.warn = [&](const QString& m) { warnings << m; };
    cb.status = [&](const QString& s) { statuses << s; };
    const auto r = imp::runImport(company().db(), source, cb);

    EXPECT_EQ(r.missingTables.size(), 52);
    ASSERT_EQ(warnings.size(), 52);
    EXPECT_EQ(warnings.first(), "FStmtCtl.DAT data could not be imported.");
    EXPECT_TRUE(warnings.contains("Security data could not be imported...\n"
                                  "Ignore this message if importing from a version prior to v1.6g"));
    EXPECT_EQ(warnings.last(), "Vendor Type data could not be imported...\n"
                               "Ignore this message if importing from a version prior to v3.17");
    EXPECT_EQ(statuses.first(), "Deleting JVDet.DAT");
    EXPECT_TRUE(statuses.contains("Importing GLAccnt.DAT"));

    // The current data is gone, the old data is in, stamped with this version.
    Table cust(company().db(), "Customer");
    cust.open();
    EXPECT_TRUE(cust.isEmpty());
    Table co(company().db(), "Company");
    co.open();
    EXPECT_EQ(co.asInteger("FiscalYear"), 2003);
    EXPECT_EQ(co.asString("ApplicationVersion"), "2008.5");
    Table acc(company().db(), "GLAccnt");
    acc.open();
    EXPECT_EQ(acc.recordCount(), 4);
}

// ------------------------------------------------------------ the window

class ImportFormTest : public ImportRunBase, public ::testing::Test {
protected:
    void SetUp() override { seed(kt7::db::Engine::SQLite); }
    kt7::shell::TfrmImport* form = new kt7::shell::TfrmImport;
    void TearDown() override { delete form; }
};

TEST_F(ImportFormTest, FolderRefusals)
{
    const QString emptyDir = QDir(dir.path()).filePath("Empty");
    QDir().mkpath(emptyDir);
    struct Case {
        QString folder;
        QString message;
    };
    const Case cases[] = {
        {"", "Database folder name must be entered"},
        {"   ", "Database folder name must be entered"},
        {company().folder(), "Database to import from cannot be current database"},
        {company().folder() + "/../Company/", "Database to import from cannot be current database"},
        {"C:", "Database folder name invalid"},
        {QDir(dir.path()).filePath("Nowhere"), "The specified folder does not exist"},
        {emptyDir, "Database data could not be read from '" + emptyDir + "'...\n\n"},
    };
    const QStringList before = dump(company().db());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder.toStdString());
        form->folderEdit()->setText(c.folder);
        try {
            form->execute();
            ADD_FAILURE() << "not refused";
        } catch (const kt7::UserError& e) {
            EXPECT_TRUE(e.message().startsWith(c.message)) << e.message().toStdString();
        }
    }
    EXPECT_EQ(dump(company().db()), before);
}

TEST_F(ImportFormTest, BrowseFillsTheFolder)
{
    kt7::test::ScriptedPrompt p;
    p.expectChoice("/srv/old/Data1");
    form->findChild<QPushButton*>("btnBrowseFrom")->click();
    EXPECT_EQ(p.seen().first().text, "Select a directory");
    EXPECT_EQ(form->folderEdit()->text(), "/srv/old/Data1");
}

TEST_F(ImportFormTest, DeclinedConfirmationChangesNothing)
{
    form->folderEdit()->setText(oldFolder({companyRow(), chartOfAccounts()}));
    const QStringList before = dump(company().db());
    kt7::test::ScriptedPrompt p;
    p.expect("This will delete current data and import old data...\nDo you want to continue?", "KT7 Accounting", kt7::ui::Cancel);
    EXPECT_FALSE(form->execute());
    EXPECT_EQ(dump(company().db()), before);
}

TEST_F(ImportFormTest, AnotherOpenWindowRefusesAndGivesTheLockBack)
{
    form->folderEdit()->setText(oldFolder({companyRow(), chartOfAccounts()}));
    QDialog other;
    kt7::ui::registerWindow(&other, "frmCustomers");
    other.show();
    kt7::test::ScriptedPrompt p;
    p.expect("This will delete current data and import old data...\nDo you want to continue?", kt7::ui::OK);
    try {
        form->execute();
        ADD_FAILURE() << "not refused";
    } catch (const kt7::UserError& e) {
        EXPECT_EQ(e.message(), "All forms must be closed before running this option");
    }
    EXPECT_NO_THROW(kt7::database::openCompanyDatabase(company().location())) << "the exclusive lock was given back";
}

TEST_F(ImportFormTest, CompletedImportListsReferencesLeftPointingAtNothing)
{
    form->folderEdit()->setText(oldFolder({companyRow(),
                                           chartOfAccounts(),
                                           {layout("Bank", {"BankGLAccountID"}, {text("BankGLAccount", 10)}),
                                            {{{"BankID", 1}, {"BankName", "Main"}, {"BankGLAccount", "7777"}, {"CurrencyID", 1}}}}}));
    kt7::test::ScriptedPrompt p;
    p.expect("This will delete current data and import old data...\nDo you want to continue?", kt7::ui::OK);
    p.answerAnyWith(kt7::ui::OK);
    EXPECT_TRUE(form->execute());
    EXPECT_EQ(form->result(), QDialog::Accepted);
    const QStringList seen = p.seenTexts();
    ASSERT_FALSE(seen.isEmpty());
    EXPECT_TRUE(seen.last().contains("Bank: GL Account '7777' not found")) << seen.last().toStdString();
    Table bank(company().db(), "Bank");
    bank.open();
    EXPECT_TRUE(bank.isNull("BankGLAccountID"));
}

TEST_F(ImportFormTest, FailedImportIsShownAndTheWindowClosesWithOk)
{
    form->folderEdit()->setText(oldFolder({companyRow(),
                                           chartOfAccounts(),
                                           {layout("Item"),
                                            {{{"ItemID", 1}, {"ItemNo", "X"}, {"ItemDescription", "One"}, {"SalesGLAccountID", 10}},
                                             {{"ItemID", 2}, {"ItemNo", "X"}, {"ItemDescription", "Two"}, {"SalesGLAccountID", 10}}}}}));
    const QStringList before = dump(company().db());
    kt7::test::ScriptedPrompt p;
    p.expect("This will delete current data and import old data...\nDo you want to continue?", kt7::ui::OK);
    p.answerAnyWith(kt7::ui::OK);
    EXPECT_TRUE(form->execute());
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_TRUE(p.seenTexts().last().startsWith("An error occurred while trying to import data from Item.DAT"));
    EXPECT_EQ(dump(company().db()), before);
}

} // namespace

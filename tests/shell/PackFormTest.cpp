// Pack and repair: every table processed in order under exclusive use, the file
// compacted with every row kept, and damage reported rather than papered over.
// The file tests are local only (they copy and damage the company's file);
// the server run has its own test at the end.
#include "shell/PackForm.h"

#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/ui/WindowRegistry.h"
#include "support/CompanyFixture.h"
#include "support/PgSupport.h"
#include "support/ScriptedPrompt.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QSet>
#include <gtest/gtest.h>

namespace {

using namespace kt7;
using shell::TfrmPack;

void addBanks(db::Database& db, int count)
{
    db.transaction([&] {
        db::Query q(db);
        q.lines() << R"(INSERT INTO "Bank" ("BankID", "BankName", "CurrencyID") VALUES (:id, :name, :cur))";
        for (int i = 1; i <= count; ++i) {
            q.bind("id", i);
            q.bind("name", QStringLiteral("Bank number %1 of a long list of banks").arg(i));
            q.bind("cur", i % 7);
            q.exec();
        }
    });
}

QStringList bankNames(db::Database& db)
{
    QStringList names;
    db::Table t(db, QStringLiteral("Bank"));
    for (t.open(); !t.eof(); t.next()) names << QString::number(t.asInteger("BankID")) + t.asString("BankName");
    return names;
}

QString companyFile(const test::TempCompany& c) { return QDir(c.folder()).filePath(db::Database::companyFileName()); }

QByteArray fileHash(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

TEST(PackOrder, CoversEveryTableOnce)
{
    QSet<QString> order;
    for (const QString& name : shell::packTableOrder()) order.insert(db::bareTableName(name));
    EXPECT_EQ(shell::packTableOrder().size(), 54);
    QSet<QString> schema;
    for (const db::TableDef& t : database::companySchema().tables()) schema.insert(t.name);
    EXPECT_EQ(order, schema);
}

TEST(Pack, CompactsTheFileAndKeepsEveryRow)
{
    test::TempCompany company;
    company.close();
    const qint64 empty = QFileInfo(companyFile(company)).size();
    company.reopen();
    addBanks(company.db(), 3000);
    db::Query del(company.db());
    del.lines() << R"(DELETE FROM "Bank" WHERE "BankID" % 3 <> 0)";
    del.exec();
    const QStringList kept = bankNames(company.db());
    ASSERT_EQ(kept.size(), 1000);
    company.close();
    const qint64 before = QFileInfo(companyFile(company)).size();
    company.reopen();

    // The main window keeps its company cursor open through the run; a hidden
    // list window is released.
    db::Table companyTable(company.db(), QStringLiteral("Company"));
    companyTable.open();
    QPointer<QWidget> list = new QWidget;
    ui::registerWindow(list, QStringLiteral("frmVendors"));

    QList<int> progress;
    {
        TfrmPack dialog;
        EXPECT_EQ(dialog.objectName(), QStringLiteral("frmPack"));
        QObject::connect(dialog.ProgressBar1, &QProgressBar::valueChanged, [&](int v) { progress << v; });
        dialog.btnOK->click();
        EXPECT_EQ(dialog.ProgressBar1->maximum(), 55);
        EXPECT_EQ(dialog.ProgressBar1->value(), 55);
    }
    EXPECT_TRUE(list.isNull());
    // One step after the copy, then one per table, the last after the 54th.
    ASSERT_EQ(progress.size(), 55);
    EXPECT_EQ(progress.front(), 1);
    EXPECT_EQ(progress.back(), 55);

    EXPECT_EQ(bankNames(company.db()), kept);
    EXPECT_TRUE(company.db().integrityCheck().isEmpty());
    companyTable.close();
    company.close();
    // A third of the rows is kept: well under half of the space they took is left.
    EXPECT_LT(QFileInfo(companyFile(company)).size() - empty, (before - empty) / 2);

    // The copy taken before the pack opens with the same rows.
    auto copy = database::openCompanyDatabase(db::CompanyLocation::local(shell::packCopyFolder(company.folder())));
    EXPECT_EQ(bankNames(*copy), kept);
}

TEST(Pack, DamagedFileIsReportedAndLeftAlone)
{
    test::TempCompany company;
    addBanks(company.db(), 3000);
    company.close();
    const QString file = companyFile(company);
    {
        // Scribble over pages near the end, where the rows just added live.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        const qint64 page = 4096;
        ASSERT_GT(f.size(), 40 * page);
        f.seek(f.size() - 12 * page);
        f.write(QByteArray(6 * page, '\xA5'));
    }
    const QByteArray damaged = fileHash(file);
    company.reopen();

    test::ScriptedPrompt prompt;
    prompt.answerAnyWith(ui::OK);
    {
        TfrmPack dialog;
        dialog.btnOK->click();
        EXPECT_LT(dialog.ProgressBar1->value(), 1);
    }
    ASSERT_EQ(prompt.seen().size(), 1);
    const QString text = prompt.seen().front().text;
    EXPECT_TRUE(text.startsWith(QStringLiteral("The company database is damaged and was not changed:\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QDir::toNativeSeparators(company.folder() + QStringLiteral("/backup"))));

    company.close();
    EXPECT_EQ(fileHash(file), damaged);
    EXPECT_FALSE(QDir(shell::packCopyFolder(company.folder())).exists());
}

TEST(Pack, RefusesBeforeChangingAnything)
{
    struct Case {
        bool otherSession;
        bool visibleWindow;
        QString message;
    };
    const QList<Case> cases = {
        {true, false, QStringLiteral("No one else can be using KT7 Accounting")},
        {true, true, QStringLiteral("No one else can be using KT7 Accounting")},
        {false, true, QStringLiteral("All forms must be closed before running this option")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString() + (c.visibleWindow ? " (visible window)" : ""));
        test::TempCompany company;
        std::unique_ptr<db::Database> other;
        if (c.otherSession) other = database::openCompanyDatabase(company.location());
        QPointer<QWidget> window = new QWidget;
        ui::registerWindow(window, QStringLiteral("frmVendors"));
        window->setVisible(c.visibleWindow);
        const QByteArray before = fileHash(companyFile(company));
        {
            test::ScriptedPrompt prompt;
            prompt.expect(c.message);
            TfrmPack dialog;
            dialog.show();
            dialog.btnOK->click();
            EXPECT_FALSE(dialog.isVisible()); // closes either way
        }
        EXPECT_FALSE(window.isNull());
        EXPECT_EQ(fileHash(companyFile(company)), before);
        EXPECT_FALSE(QDir(shell::packCopyFolder(company.folder())).exists());
        delete window;
    }
}

} // namespace

namespace {

// On the database server the same run works through the server's own
// maintenance: no file copy, every row kept, another session still refused.
TEST(Pack, ServerCompany)
{
    KT7_SKIP_WITHOUT_PG(db::Engine::PostgreSQL);
    test::TempCompany company(db::Engine::PostgreSQL);
    addBanks(company.db(), 300);
    db::Query del(company.db());
    del.lines() << R"(DELETE FROM "Bank" WHERE "BankID" % 3 <> 0)";
    del.exec();
    const QStringList kept = bankNames(company.db());
    {
        auto other = database::openCompanyDatabase(company.location());
        test::ScriptedPrompt prompt;
        prompt.expect(QStringLiteral("No one else can be using KT7 Accounting"));
        TfrmPack dialog;
        dialog.btnOK->click();
    }
    // The closed session gave its hold back as it ended: the company is free at once.
    test::ScriptedPrompt prompt; // any message here fails the test instead of waiting for an answer
    TfrmPack dialog;
    dialog.btnOK->click();
    EXPECT_EQ(dialog.ProgressBar1->value(), 55);
    EXPECT_EQ(bankNames(company.db()), kept);
}

} // namespace

/*
 * Packs and repairs the open company: checks the database's integrity, takes a snapshot copy when
 * the company is a local SQLite file, re-indexes each table in a fixed order and then compacts the
 * file. packCompany does the work and reports each finished step through a callback. The TfrmPack
 * dialog drives it while holding the company in exclusive use, and uses the callback to advance
 * its progress bar. Any failure comes back as a UserError whose text ends with where the user can
 * find the company as it was.
 */
#include "shell/PackForm.h"
#include "platform/ui/DialogButtons.h"

#include "database/CompanyDatabase.h"
#include "platform/system/Error.h"
#include "platform/ui/Application.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/WindowRegistry.h"
#include "shell/BackupForm.h"
#include "shell/Maintenance.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace kt7::shell {
namespace {

// Where the user finds the way back to a sound company.
QString restoreAdvice(const db::Database& company)
{
    // A server engine keeps its own backups. A SQLite company points at the "backup" folder beside
    // its file, e.g. folder "C:/Co" gives "C:\Co\backup" once native separators are applied on
    // Windows.
    if (company.engine() != db::Engine::SQLite) return QStringLiteral("Restore the company database from the database server's backups.");
    return QStringLiteral("Restore the company from a backup copy in the folder '")
           + QDir::toNativeSeparators(QDir(company.location().folder).filePath(QStringLiteral("backup"))) + QStringLiteral("'.");
}

} // namespace

// A function-local static, so the list is built once on first use and the same reference is
// returned afterwards.
const QStringList& packTableOrder()
{
    static const QStringList order = {
        "JVDet.DAT",    "JV.DAT",       "JVCtl.DAT",    "APInvChq.DAT", "APInvDet.DAT", "APInv.DAT",    "APInvCtl.DAT", "APCheq.DAT",
        "APChqCtl.DAT", "ARInvPmt.DAT", "ARInvDet.DAT", "ARInv.DAT",    "ARInvCtl.DAT", "ARPmt.DAT",    "ARPmtCtl.DAT", "VBalance.DAT",
        "VContact.DAT", "Vendor.DAT",   "VendCtl.DAT",  "VendType.DAT", "CBalance.DAT", "CContact.DAT", "Customer.DAT", "CustCtl.DAT",
        "Salesman.DAT", "CusType.DAT",  "Bank.DAT",     "Company.DAT",  "Currency.DAT", "Item.DAT",     "ItemCtl.DAT",  "ItemType.DAT",
        "Tax.DAT",      "GLActual.DAT", "GLBudget.DAT", "GLHist.DAT",   "GLAccnt.DAT",  "GLAcSub1.DAT", "GLAcSub2.DAT", "GLAcSub3.DAT",
        "FStmtLAc.DAT", "FStmtLTo.DAT", "FStmtLin.DAT", "FStmt.DAT",    "FStmtCtl.DAT", "Users.DAT",    "Warehse.DAT",  "IBalance.DAT",
        "IHist.DAT",    "IReceipt.DAT", "IRecDet.DAT",  "IAdjust.DAT",  "IAdjDet.DAT",  "Logo.DAT",
    };
    return order;
}

QString packCopyFolder(const QString& databaseDir) { return QDir(databaseDir).filePath(QStringLiteral("backup/BeforePack")); }

void packCompany(db::Database& company, const std::function<void(const QString& table)>& step)
{
    // The check runs before anything is written, so a damaged database is reported and left
    // exactly as it was. The message shows at most the first five problems.
    const QStringList problems = company.integrityCheck();
    if (!problems.isEmpty())
        throw UserError(QStringLiteral("The company database is damaged and was not changed:\n")
                        + problems.mid(0, 5).join(QLatin1Char('\n')) + QStringLiteral("\n\n") + restoreAdvice(company));

    // Starts as the general restore advice. For SQLite it is replaced by the snapshot folder once
    // writeBackup returns. Because writeBackup runs before the try block, its own exceptions
    // escape without this wrapping.
    QString wayBack = restoreAdvice(company);
    if (company.engine() == db::Engine::SQLite) {
        const QString copy = packCopyFolder(company.location().folder);
        writeBackup(company, copy);
        wayBack = QStringLiteral("The company as it was before the pack is in the folder '") + QDir::toNativeSeparators(copy)
                  + QStringLiteral("'.");
    }

    QString current;
    try {
        // The first tick, made before any table, stands for the finished copy. Together with one
        // tick per table this gives 1 + 54 = 55 calls.
        if (step) step(QString());
        for (const QString& table : packTableOrder()) {
            // Set before reindex so that a throw names the table that was being processed when it
            // failed.
            current = table;
            company.reindex(table);
            if (step) step(table);
        }
        // Compacting last also gives back the pages the rebuilt indexes left free.
        current.clear();
        company.vacuum();
    } catch (const std::exception& e) {
        // For example, a failure on "ARInv.DAT" reads "Table ARInv.DAT: <engine text>", then a
        // blank line, then the way back.
        const QString where = current.isEmpty() ? QString() : QStringLiteral("Table ") + current + QStringLiteral(": ");
        throw UserError(where + QString::fromUtf8(e.what()) + QStringLiteral("\n\n") + wayBack);
    }
}

TfrmPack::TfrmPack(QWidget* parent) : QDialog(parent)
{
    ui::registerWindow(this, QStringLiteral("frmPack"));
    setWindowTitle(QStringLiteral("Pack/Repair Tables"));

    Label1 = new QLabel(QStringLiteral("Compact data and re-index"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    // ui::createOkCancel creates btnOK and btnCancel through the reference parameters; the layout
    // below only places them.
    ui::createOkCancel(this, btnOK, btnCancel);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto* box = new QVBoxLayout(this);
    box->addWidget(Label1);
    box->addWidget(ProgressBar1);
    box->addLayout(buttons);
    resize(282, 79);

    connect(btnOK, &QPushButton::clicked, this, &TfrmPack::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmPack::btnOKClick()
{
    try {
        db::Database& company = database::company();
        // Held until the end of the try block, so the other windows are released and the pack runs
        // entirely while the company is in exclusive use.
        ExclusiveUse exclusive(company);
        releaseOtherWindows(this, {QStringLiteral("frmCalendar"), QStringLiteral("frmDialer"), QStringLiteral("frmPreview")});
        // Repaints at once so the dialog shows before the hourglass and the long run begin.
        repaint();
        HourglassCursor busy;
        // The maximum is the table count plus one, matching the 55 step calls, so a full run ends
        // at exactly 100%.
        ProgressBar1->setRange(0, int(packTableOrder().size()) + 1);
        ProgressBar1->setValue(0);
        packCompany(company, [this](const QString&) {
            ProgressBar1->setValue(ProgressBar1->value() + 1);
            // Serves pending window events after each step, so the bar actually redraws during the
            // run.
            ui::serveWindows();
        });
    } catch (const std::exception& e) {
        ui::showFailure(e);
    }
    // Reached on success and after the failure message alike, so the dialog always closes once a
    // run is attempted.
    accept();
}

} // namespace kt7::shell

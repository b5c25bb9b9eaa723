/*
 * Runs the window that replaces the open company's data with an older company folder. OK calls
 * execute, which checks the folder, opens it as a FolderImportSource and asks whether to continue.
 * It then takes exclusive use, lets go of the other named windows, and hands the source to
 * import::runImport. Callbacks passed to runImport drive the status label, the progress bar and
 * warnings. Refusals are thrown as UserError through refuse and shown by okClicked, which keeps
 * the window open; once the import starts, the window closes with OK.
 */
#include "shell/ImportForm.h"
#include "shell/Maintenance.h"

#include "database/CompanyDatabase.h"
#include "platform/system/Error.h"
#include "platform/ui/Application.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/Scaling.h"
#include "platform/ui/WindowRegistry.h"
#include "shell/ImportRules.h"
#include "shell/ImportSource.h"
#include "shell/KT7Form.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

namespace kt7::shell {

int importProgressWidth(double scaleFactor) { return ui::scaled(165, scaleFactor); }

TfrmImport::TfrmImport(QWidget* parent) : QDialog(parent)
{
    ui::registerWindow(this, QStringLiteral("frmImport"));
    setWindowTitle(QStringLiteral("Import Data from a Previous Version"));
    // The window is deleted when it closes, so a caller must not use the pointer after exec
    // returns.
    setAttribute(Qt::WA_DeleteOnClose);

    auto* layout = new QVBoxLayout(this);
    auto* caption = new QLabel(QStringLiteral("Folder containing old database:"), this);
    caption->setObjectName(QStringLiteral("Label1"));
    layout->addWidget(caption);
    auto* row = new QHBoxLayout;
    editDatabaseFrom_ = new QLineEdit(this);
    editDatabaseFrom_->setObjectName(QStringLiteral("editDatabaseFrom"));
    editDatabaseFrom_->setMaxLength(260);
    // Room for a folder path, and for the whole caption.
    editDatabaseFrom_->setMinimumWidth(editDatabaseFrom_->fontMetrics().horizontalAdvance(QLatin1Char('x')) * 40);
    caption->setBuddy(editDatabaseFrom_);
    row->addWidget(editDatabaseFrom_, 1);
    auto* browse = new QPushButton(QStringLiteral("Browse..."), this);
    browse->setObjectName(QStringLiteral("btnBrowseFrom"));
    // Because Browse is not auto-default, Enter in the folder edit presses OK rather than Browse.
    browse->setAutoDefault(false);
    row->addWidget(browse);
    layout->addLayout(row);
    auto* example = new QLabel(QStringLiteral("Example: /home/user/kt7/Data1"), this);
    example->setObjectName(QStringLiteral("lblExample"));
    layout->addWidget(example);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnOK_ = new QPushButton(QStringLiteral("OK"), this);
    btnOK_->setObjectName(QStringLiteral("btnOK"));
    btnOK_->setDefault(true);
    btnCancel_ = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel_->setObjectName(QStringLiteral("btnCancel"));
    buttons->addWidget(btnOK_);
    buttons->addWidget(btnCancel_);
    layout->addLayout(buttons);

    auto* bar = new QStatusBar(this);
    bar->setObjectName(QStringLiteral("StatusBar1"));
    bar->setSizeGripEnabled(false);
    progress_ = new QProgressBar(bar);
    progress_->setObjectName(QStringLiteral("ProgressBar1"));
    progress_->setFixedWidth(importProgressWidth(ScaleFactor()));
    progress_->setTextVisible(false);
    progress_->setAccessibleName(QStringLiteral("Import progress"));
    status_ = new QLabel(bar);
    status_->setObjectName(QStringLiteral("lblStatus"));
    status_->setAccessibleName(QStringLiteral("Import status"));
    bar->addWidget(progress_);
    bar->addWidget(status_, 1);
    layout->addWidget(bar);

    connect(browse, &QPushButton::clicked, this, &TfrmImport::browse);
    connect(btnOK_, &QPushButton::clicked, this, &TfrmImport::okClicked);
    connect(btnCancel_, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmImport::browse()
{
    // The chooser starts at the typed folder. An empty answer means the user cancelled, and the
    // text is left as it was.
    const QString folder = ui::chooseFolder(QStringLiteral("Select a directory"), editDatabaseFrom_->text());
    // The path is cut to the same 260 characters the edit accepts.
    if (!folder.isEmpty()) editDatabaseFrom_->setText(QDir::toNativeSeparators(folder).left(260));
    editDatabaseFrom_->setFocus();
}

void TfrmImport::refuse(const QString& message)
{
    editDatabaseFrom_->setFocus();
    // This never returns: the UserError unwinds execute back to okClicked, which shows it and
    // leaves the window open with the edit focused.
    throw UserError(message);
}

void TfrmImport::okClicked()
{
    try {
        // false means the user declined the warning, so the window closes with Cancel. A thrown
        // refusal is shown, and nothing closes.
        if (!execute()) reject();
    } catch (const std::exception& e) {
        ui::showFailure(e);
    }
}

bool TfrmImport::execute()
{
    db::Database& db = database::company();
    const QString folder = editDatabaseFrom_->text().trimmed();
    if (folder.isEmpty()) refuse(QStringLiteral("Database folder name must be entered"));
    // Applies only to SQLite. Canonical paths resolve links and "..", so /data/co and
    // /data/x/../co count as the same folder.
    if (db.engine() == db::Engine::SQLite && QFileInfo(folder).isDir()
        && QFileInfo(folder).canonicalFilePath() == QFileInfo(db.location().folder).canonicalFilePath())
        refuse(QStringLiteral("Database to import from cannot be current database"));
    // This runs after the emptiness test: "abc" is refused, while "/tmp" goes on to the folder
    // test.
    if (folder.size() < 4) refuse(QStringLiteral("Database folder name invalid"));
    if (!QFileInfo(folder).isDir()) refuse(QStringLiteral("The specified folder does not exist"));

    std::unique_ptr<FolderImportSource> source;
    try {
        source = std::make_unique<FolderImportSource>(folder);
        source->fields(QStringLiteral("Company")); // the older database must at least hold its company table
    } catch (const std::exception& e) {
        // refuse throws from inside this handler. The new UserError carries the folder and the
        // underlying message.
        refuse(QStringLiteral("Database data could not be read from '") + folder + QStringLiteral("'") + QStringLiteral("...")
               + QStringLiteral("\n\n") + QString::fromUtf8(e.what()));
    }

    // Cancel is the default button. Any answer but OK returns false before any data or window is
    // touched.
    if (ui::messageBox(QStringLiteral("This will delete current data and import old data...\nDo you want to continue?"), ui::appTitle(),
                       ui::OK | ui::Cancel, ui::Icon::Warning, ui::Cancel)
        != ui::OK)
        return false;

    // Exclusive use of the company, and no other window open, for the whole import.
    ExclusiveUse exclusive(db);
    // This runs only after confirmation, so declining closes no window.
    releaseOtherWindows(
        this, {QStringLiteral("frmCalendar"), QStringLiteral("frmDialer"), QStringLiteral("frmPreview"), QStringLiteral("dmLookUps")});

    // From here on the window closes with OK, whatever happens.
    btnOK_->setEnabled(false);
    btnCancel_->setEnabled(false);
    // Override cursors stack. Each restore below pops this one, and warn pops it and pushes it
    // back around its message box.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    import::ImportCallbacks cb;
    cb.status = [this](const QString& s) {
        status_->setText(s);
        // repaint draws at once rather than waiting for a queued update while the import runs.
        status_->repaint();
    };
    // Called once per phase: first with the count of tables to empty, then with the count to
    // import.
    cb.resetProgress = [this](int steps) {
        progress_->setRange(0, steps);
        progress_->setValue(0);
    };
    cb.step = [this] { progress_->setValue(progress_->value() + 1); };
    cb.warn = [](const QString& message) {
        QApplication::restoreOverrideCursor();
        ui::messageBox(message, ui::appTitle(), ui::OK, ui::Icon::Warning);
        QApplication::setOverrideCursor(Qt::WaitCursor);
    };
    try {
        const import::ImportResult result = import::runImport(db, *source, cb);
        QApplication::restoreOverrideCursor();
        // Unresolved references do not fail the import. They are listed afterwards.
        if (!result.unresolved.isEmpty()) ui::showMessage(import::unresolvedMessage(result.unresolved));
    } catch (const std::exception& e) {
        // The cursor is restored and the last status cleared before the failure is shown. The
        // window still closes with OK below.
        QApplication::restoreOverrideCursor();
        status_->clear();
        ui::showFailure(e);
    }
    accept();
    return true;
}

} // namespace kt7::shell

/*
 * Lets the user pick the company record's BackupOnExit integer with three radio buttons, and reads
 * it back for the exit logic. storedValue is the only reader, so backupOnExitSetting and the
 * dialog's constructor agree: -1 means no company or no record, and 0 means the field is null. The
 * dialog keeps the value it read in stored_. btnOKClick writes a value only when one is chosen and
 * it differs from stored_, and it updates stored_ once the write succeeds.
 */
#include "shell/BackupOptionsForm.h"
#include "platform/ui/DialogButtons.h"

#include "database/CompanyDatabase.h"
#include "platform/db/Table.h"
#include "platform/ui/WindowRegistry.h"
#include "shell/MainServices.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace kt7::shell {
namespace {

const char* const kField = "BackupOnExit";

// The company record's value: -1 when there is no record, 0 when not chosen.
int storedValue(db::Database* company)
{
    if (!company) return -1;
    db::Table t(*company, QStringLiteral("Company"));
    t.open();
    // An empty Company table counts like no company at all: -1, which later disables the radio
    // group.
    if (t.isEmpty()) return -1;
    // A null field reads as 0, meaning "not chosen".
    return t.isNull(QString::fromLatin1(kField)) ? 0 : t.asInteger(QString::fromLatin1(kField));
}

} // namespace

QString backupOnExitSetting(db::Database* company)
{
    const int v = storedValue(company);
    // Both -1 and 0 become an empty string, so the exit logic sees a missing record and an unset
    // choice alike.
    return v <= 0 ? QString() : QString::number(v);
}

TfrmBackupOptions::TfrmBackupOptions(QWidget* parent) : QDialog(parent)
{
    ui::registerWindow(this, QStringLiteral("frmBackupOptions"));
    setWindowTitle(QStringLiteral("Backup Options"));

    rgBackupOnExit = new QGroupBox(QStringLiteral("Backup on Exit"), this);
    rgBackupOnExit->setObjectName(QStringLiteral("rgBackupOnExit"));
    rbAlways = new QRadioButton(QStringLiteral("Always"), rgBackupOnExit);
    rbAlways->setObjectName(QStringLiteral("rbAlways"));
    rbNever = new QRadioButton(QStringLiteral("Never"), rgBackupOnExit);
    rbNever->setObjectName(QStringLiteral("rbNever"));
    rbAsk = new QRadioButton(QStringLiteral("Ask"), rgBackupOnExit);
    rbAsk->setObjectName(QStringLiteral("rbAsk"));
    auto* columns = new QHBoxLayout(rgBackupOnExit);
    columns->addWidget(rbAlways);
    columns->addWidget(rbNever);
    columns->addWidget(rbAsk);

    ui::createOkCancel(this, btnOK, btnCancel);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto* box = new QVBoxLayout(this);
    box->addWidget(rgBackupOnExit);
    box->addLayout(buttons);
    setFixedSize(sizeHint());

    connect(btnOK, &QPushButton::clicked, this, &TfrmBackupOptions::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    // When stored_ is 0 or outside 1 to 3, no button is checked and value() returns 0 until the
    // user picks one.
    stored_ = storedValue(database::currentCompany());
    rgBackupOnExit->setEnabled(stored_ >= 0);
    if (stored_ == 1) rbAlways->setChecked(true);
    if (stored_ == 2) rbNever->setChecked(true);
    if (stored_ == 3) rbAsk->setChecked(true);
}

int TfrmBackupOptions::value() const
{
    if (rbAlways->isChecked()) return 1;
    if (rbNever->isChecked()) return 2;
    if (rbAsk->isChecked()) return 3;
    return 0;
}

void TfrmBackupOptions::btnOKClick()
{
    const int chosen = value();
    // Nothing is written when there is no record, nothing is chosen, or the choice equals what was
    // read. For example, stored 3 and chosen 3 just closes the dialog.
    if (stored_ >= 0 && chosen != 0 && chosen != stored_) {
        db::Table t(database::company(), QStringLiteral("Company"));
        t.open();
        // Refresh and first re-read the table before editing. If runEdit reports failure, the
        // dialog stays open and stored_ keeps its old value.
        const bool saved = runEdit(QStringLiteral("tblCompany"), [&] {
            t.refresh();
            t.first();
            t.edit();
            t.setValue(QString::fromLatin1(kField), chosen);
            t.post();
        });
        if (!saved) return;
        stored_ = chosen;
    }
    accept();
}

void showBackupOptions(QWidget* parent)
{
    TfrmBackupOptions dialog(parent);
    dialog.exec();
}

} // namespace kt7::shell

#pragma once
// The Backup Options dialog: the company record's backup-on-exit choice.
#include "platform/db/Database.h"

#include <QDialog>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

namespace kt7::shell {

// The company record's BackupOnExit as the exit logic reads it: "" while not
// chosen (or no company record), "1" Always, "2" Never, "3" Ask.
QString backupOnExitSetting(db::Database* company);

// The dialog (frmBackupOptions), created per use and shown modally. The choice
// is written to the company record on OK only; with no company open the
// choices are inactive and OK just closes.
class TfrmBackupOptions : public QDialog {
    Q_OBJECT
public:
    explicit TfrmBackupOptions(QWidget* parent = nullptr);

    QGroupBox* rgBackupOnExit = nullptr;
    QRadioButton* rbAlways = nullptr; // 1
    QRadioButton* rbNever = nullptr;  // 2
    QRadioButton* rbAsk = nullptr;    // 3
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

    // The chosen value, 1 to 3; 0 while none is chosen.
    int value() const;
    void btnOKClick();

private:
    int stored_ = 0;
};

// Shows the dialog modally (the main window's seam for the unset setting at exit).
void showBackupOptions(QWidget* parent);

} // namespace kt7::shell

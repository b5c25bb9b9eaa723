#pragma once
// "Import Data from a Previous Version": replaces the data of the open
// company with the data of an older version's company folder. The import
// itself (order, conversions, all-or-nothing run) is in ImportRules.h; this
// window asks for the folder, checks it, asks for confirmation, proves
// exclusive use and shows the progress.
#include "platform/db/Database.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace kt7::shell {

// Width of the progress bar covering the first status panel (165 pixels
// designed), widened by the screen scale factor.
int importProgressWidth(double scaleFactor);

// Created with new and shown modally (exec()); it frees itself when closed.
// exec() answers Accepted once an import started (completed or not; a failed
// one leaves the company as it was), Rejected when the user cancelled.
class TfrmImport : public QDialog {
public:
    explicit TfrmImport(QWidget* parent = nullptr);

    QLineEdit* folderEdit() const { return editDatabaseFrom_; }

    // The OK command: checks the folder, reads the older database, asks for
    // confirmation and imports. Returns false when the user declined (the
    // window then closes with Cancel). Refusals before the import throw
    // kt7::UserError and leave the window open; once the import started the
    // window closes with OK, whether it completed or failed (a failed import
    // leaves the company as it was; the failure is shown).
    bool execute();

private:
    void browse();
    void okClicked();
    void refuse(const QString& message);

    QLineEdit* editDatabaseFrom_;
    QPushButton* btnOK_;
    QPushButton* btnCancel_;
    QProgressBar* progress_;
    QLabel* status_;
};

} // namespace kt7::shell

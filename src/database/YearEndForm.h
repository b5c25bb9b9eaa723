#pragma once
// The Year-End dialog: shown modally by Your Company, it runs the year end
// (YearEnd.h) for the fiscal year it is given when OK is pressed. Result OK:
// next year's opening balances are written (or there was nothing to carry);
// Cancel: the user cancelled or the run was refused (the refusal is shown).
// It never changes the company record: Your Company asks yearEndCloseQuestion()
// afterwards and applies closeFiscalYear() to its own row.
#include "database/YearEnd.h"

#include <QDialog>

class QLabel;
class QProgressBar;

namespace kt7::database {

// Created with new and shown modally (exec()); it frees itself when closed.
class TfrmYearEnd : public QDialog {
public:
    TfrmYearEnd(db::Database& db, int fiscalYear, QWidget* parent = nullptr);

    // The OK command: runs the year end; true when it completed. A refusal or
    // error is shown and the dialog closes with Cancel; a lock refused and
    // cancelled at the Retry question is shown and the dialog stays open.
    bool runOK();
    const YearEndResult& yearEndResult() const { return result_; }

private:
    db::Database& db_;
    int fiscalYear_;
    YearEndResult result_;
    QLabel* lblProcess_;
    QProgressBar* progress_;
};

} // namespace kt7::database

#pragma once
// GL History's filter dialog: one account (by number or name) or one account
// type, a source, a year and a period. One instance ("frmGLHistoryFilter"),
// hidden between uses; Cancel puts back what it showed when it opened.
#include "platform/ui/LookupCombo.h"
#include "ledger/GLHistoryForm.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace kt7::ui {
class NumberNameChoice;
}

namespace kt7::ledger {

class TfrmGLHistoryFilter : public QDialog {
    Q_OBJECT
public:
    explicit TfrmGLHistoryFilter(QWidget* parent = nullptr);
    // The live instance, created when missing.
    static TfrmGLHistoryFilter* instance();

    // Shows the dialog modally, centred on `window`; OK filters it.
    void showFor(TfrmGLHistory* window);
    // What showFor does before it shows: remembers the window and the state Cancel puts back.
    void prepareFor(TfrmGLHistory* window);

    void SetGLAccountID(int glAccountId) { setGLAccountID(glAccountId); }
    void setGLAccountID(int glAccountId);
    int GetGLAccountID() const;
    // Unchecks the year's "All" and shows the year.
    void setYear(int year);

    // The dialog's choice; raises for an unknown account number ("Account no.
    // '<number>' not found", also when the account edit is left; a known one
    // typed chooses its account and clears the type) or a year or period that
    // is not a number in range (the dialog stays open).
    GLHistoryChoice choice();

    void btnOKClick();
    // Puts back the choices the dialog was shown with and closes.
    void btnCancelClick();
    // Esc and the close box: the Cancel step.
    void reject() override;
    void btnResetClick();

    QLineEdit* editGLAccount = nullptr;
    ui::LookupCombo* cboGLAccount = nullptr;   // account names by name, the ID as item data
    QComboBox* cboAccountType = nullptr; // "" then the five types
    QComboBox* cboSource = nullptr;      // "" then the five sources
    AllNumberBox* yearBox = nullptr;
    AllNumberBox* periodBox = nullptr;
    QPushButton* btnReset = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void fillAccounts();
    int accountIdOfNumber(const QString& number) const;
    QString accountNumberOf(int glAccountId) const;
    ui::NumberNameChoice* account_ = nullptr;
    TfrmGLHistory* window_ = nullptr;
    struct Saved {
        int account = 0, type = 0, source = 0;
        AllNumberBox::State year, period;
    } saved_;
    bool filling_ = false;
};

} // namespace kt7::ledger

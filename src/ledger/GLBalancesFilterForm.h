#pragma once
// The filter dialog of GL Totals ("frmGLBalancesFilter", "GL Totals Filter")
// and of GL Budget ("frmGLBudgetFilter", "GL Budget Filter"): an account type
// and a year. One instance of each, hidden between uses; Cancel puts back
// what it showed when it opened.
#include "ledger/GLBalanceBrowser.h"
#include "ledger/GLBrowse.h"

#include <QDialog>

class QComboBox;
class QPushButton;

namespace kt7::ledger {

class TfrmGLBalancesFilter : public QDialog {
    Q_OBJECT
public:
    TfrmGLBalancesFilter(const QString& objectName, const QString& caption, QWidget* parent = nullptr);

    // Shows the dialog modally, centred on `window`; OK filters it.
    void showFor(GLBalanceBrowser* window);
    void prepareFor(GLBalanceBrowser* window);

    // The dialog's filter; raises for a year that is not a number from 0 to 2050.
    BalanceFilter choice();
    void btnOKClick();
    // Puts back the choices the dialog was shown with and closes.
    void btnCancelClick();
    // Esc and the close box: the Cancel step.
    void reject() override;
    void btnResetClick();

    QComboBox* cboAccountType = nullptr; // "" then the five types
    AllNumberBox* yearBox = nullptr;
    QPushButton* btnReset = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    GLBalanceBrowser* window_ = nullptr;
    int savedType_ = 0;
    AllNumberBox::State savedYear_;
};

// The filter dialog of a browser (GL Totals' or GL Budget's), created when missing.
TfrmGLBalancesFilter* filterDialogFor(const GLBalanceBrowser* window);
// The dialog's object name for a browser's source.
QString filterDialogName(BalanceSource source);

} // namespace kt7::ledger

#pragma once
// The journal voucher list's filter dialog: a source and a posted choice.
// One instance ("frmJVsFilter"), hidden between uses; Cancel puts back the
// choices it had when it opened.
#include "ledger/JVsForm.h"

#include <QDialog>

class QComboBox;
class QPushButton;
class QRadioButton;

namespace kt7::ledger {

class TfrmJVsFilter : public QDialog {
    Q_OBJECT
public:
    explicit TfrmJVsFilter(QWidget* parent = nullptr);
    // The live instance, created when missing.
    static TfrmJVsFilter* instance();

    JVSourceChoice source() const;
    JVPostedChoice posted() const;
    void setChoices(JVSourceChoice source, JVPostedChoice posted);

    // Shows the dialog modally for `list`, centred on it; OK filters the list.
    void showFor(TfrmJVs* list);
    // What showFor does before it shows: remembers the list and the choices Cancel puts back.
    void prepareFor(TfrmJVs* list);
    // OK: filters the list (switching the filter off for no source and "All").
    void btnOKClick();
    void btnCancelClick();
    // Empties the source and selects "All".
    void btnResetClick();

    QComboBox* cboSource = nullptr; // "" then the five sources
    QRadioButton* rbYes = nullptr;
    QRadioButton* rbNo = nullptr;
    QRadioButton* rbAll = nullptr;
    QPushButton* btnReset = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    TfrmJVs* list_ = nullptr;
    JVSourceChoice savedSource_ = JVSourceChoice::None;
    JVPostedChoice savedPosted_ = JVPostedChoice::All;
};

} // namespace kt7::ledger

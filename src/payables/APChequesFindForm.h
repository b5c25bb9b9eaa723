#pragma once
// Find Cheque (TfrmAPChequesFind): moves the AP cheques list to a cheque by
// vendor, by cheque number, or both, searching the list in its current order
// and under its current filter. The vendor is given by its number or chosen
// by name. One instance, found by name ("frmAPChequesFind"), hidden on close.
#include <QDialog>

class QComboBox;
class QLineEdit;

namespace kt7::payables {

class TfrmAPCheques;

class TfrmAPChequesFind : public QDialog {
    Q_OBJECT
public:
    static TfrmAPChequesFind* instance(TfrmAPCheques* list);

    QLineEdit* editVendor;
    QComboBox* cboVendor;
    QLineEdit* editCheque;

    // Finds the cheque; true (and the dialog closed) when the list moved or
    // nothing was given, false after the error when nothing matched.
    bool btnOKClick();
    // Leaving the vendor number: a number that is no vendor's clears the
    // combo and stops with "Vendor no. '<no>' not found"; false then.
    bool editVendorExit();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit TfrmAPChequesFind(TfrmAPCheques* list);
    void fill();
    void lookUpNumber(const QString& text);
    TfrmAPCheques* list_;
};

} // namespace kt7::payables

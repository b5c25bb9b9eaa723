#pragma once
// The journal voucher list's find dialog: a period ("pp/yyyy") and a number.
// One instance ("frmJVsFind"), hidden between uses.
#include "ledger/JVsForm.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace kt7::ledger {

class TfrmJVsFind : public QDialog {
    Q_OBJECT
public:
    explicit TfrmJVsFind(QWidget* parent = nullptr);
    static TfrmJVsFind* instance();

    // Shows the dialog modally for `list`, centred on it.
    void showFor(TfrmJVs* list);
    void prepareFor(TfrmJVs* list) { list_ = list; }
    // OK: searches the list; a refusal is shown and the dialog stays open.
    void btnOKClick();

    QLineEdit* editPeriod = nullptr; // "99/9999"
    QLineEdit* editJVNumber = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

protected:
    void done(int result) override;

private:
    TfrmJVs* list_ = nullptr;
};

} // namespace kt7::ledger

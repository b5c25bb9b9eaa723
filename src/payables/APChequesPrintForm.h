#pragma once
// Print AP Cheques (TfrmAPChequesPrint): the bank whose unprinted cheques are
// printed, the number of the first cheque form in the printer, and the print
// run of ChequePrinting straight to the printer.
#include "platform/ui/LookupCombo.h"
#include "platform/db/Database.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;

namespace kt7::payables {

class TfrmAPChequesPrint : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAPChequesPrint(db::Database& db, QWidget* parent = nullptr);
    int recordCount() const { return count_; }
    void cboBankClick();
    void btnOKClick();

private:
    int bankId() const;
    db::Database& db_;
    int count_ = 0;
    ui::LookupCombo* cboBank_;
    QLineEdit* editFirstNo_;
    QLabel* lblRecordCount_;
    QProgressBar* progressBar_;
};

} // namespace kt7::payables

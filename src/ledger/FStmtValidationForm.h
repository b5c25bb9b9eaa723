#pragma once
// Financial Statement Validation: the layout checked against the chart of
// accounts — accounts it leaves out, accounts it counts more than once and,
// in an income statement, balance-sheet accounts it includes. The reports
// wizard shows the dialog only when something was found.
#include "ledger/FinancialStmtLayout.h"
#include "platform/db/Database.h"

#include <QDialog>

class QTableWidget;
class QPushButton;

namespace kt7::ledger {

class TfrmFStmtValidation : public QDialog {
    Q_OBJECT
public:
    explicit TfrmFStmtValidation(db::Database& db, QWidget* parent = nullptr);

    int ReportStmtID = 0;
    bool StatementValid = false;
    // "IncomeStatement" or "BalanceSheet", known after the check.
    QString statementKind() const { return kind_; }

    // Checks the layout ReportStmtID and fills the three grids.
    void ValidateStatement();

    QTableWidget* grdMissing;
    QTableWidget* grdMoreThanOnce;
    QTableWidget* grdAccountType;
    QPushButton* btnOK;
    QPushButton* btnCancel;

private:
    db::Database& db_;
    QString kind_;
};

} // namespace kt7::ledger

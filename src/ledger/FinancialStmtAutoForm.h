#pragma once
// AutoCreate Financial Statement: the choice between an income statement and
// a balance sheet for the layout editor's AutoCreate.
#include <QDialog>

class QRadioButton;
class QPushButton;

namespace kt7::ledger {

class TfrmFinancialStmtAuto : public QDialog {
    Q_OBJECT
public:
    // `columnFormat`: the layout's; a format beginning with "Balance" proposes a balance sheet.
    explicit TfrmFinancialStmtAuto(const QString& columnFormat, QWidget* parent = nullptr);
    bool incomeStatement() const;

    QRadioButton* optIncomeStmt;
    QRadioButton* optBalanceSheet;
    QPushButton* btnOK;
    QPushButton* btnCancel;
};

} // namespace kt7::ledger

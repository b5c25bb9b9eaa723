/*
 * A small dialog that asks whether AutoCreate builds an income statement or a balance sheet. It
 * shows two radio buttons in one group, OK accepts and Cancel rejects, and the caller reads the
 * answer from incomeStatement() after exec.
 */
#include "ledger/FinancialStmtAutoForm.h"

#include "platform/ui/DialogButtons.h"

#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kt7::ledger {

TfrmFinancialStmtAuto::TfrmFinancialStmtAuto(const QString& columnFormat, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmFinancialStmtAuto"));
    setWindowTitle(QStringLiteral("AutoCreate Financial Statement"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto* group = new QGroupBox(QStringLiteral("Statement Type"), this);
    optIncomeStmt = new QRadioButton(QStringLiteral("Income Statement"), group);
    optIncomeStmt->setObjectName(QStringLiteral("optIncomeStmt"));
    optBalanceSheet = new QRadioButton(QStringLiteral("Balance Sheet"), group);
    optBalanceSheet->setObjectName(QStringLiteral("optBalanceSheet"));
    auto* g = new QVBoxLayout(group);
    g->addWidget(optIncomeStmt);
    g->addWidget(optBalanceSheet);
    (columnFormat.left(7) == QLatin1String("Balance") ? optBalanceSheet : optIncomeStmt)->setChecked(true);
    // Wide enough for the caption.
    group->setMinimumWidth(fontMetrics().horizontalAdvance(windowTitle()) + 140); // and the title bar buttons
    auto* box = new QVBoxLayout(this);
    box->addWidget(group);
    box->addLayout(ui::okCancelRow(this, btnOK, btnCancel));
    // A fixed size means the dialog takes the size its layout asks for and cannot be resized.
    box->setSizeConstraint(QLayout::SetFixedSize);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Only the income-statement button is tested: one of the two buttons is checked at construction
// and buttons in one group exclude each other, so unchecked means balance sheet.
bool TfrmFinancialStmtAuto::incomeStatement() const { return optIncomeStmt->isChecked(); }

} // namespace kt7::ledger

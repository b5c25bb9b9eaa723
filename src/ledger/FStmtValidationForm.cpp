/*
 * The financial statement validation dialog. ValidateStatement loads layout ReportStmtID, checks
 * it against the chart read from the database, and fills three identical read-only grids: accounts
 * missing, accounts counted more than once, and type discrepancies. It also records the statement
 * kind and whether the layout passed. The dialog frees itself on close.
 */
#include "ledger/FStmtValidationForm.h"

#include "ledger/GLAccountRules.h"
#include "platform/ui/DialogButtons.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace kt7::ledger {

namespace {

QTableWidget* accountGrid(QWidget* parent, const QString& name)
{
    // Created with one row, so a grid shows a blank row before it is filled; fill keeps at least
    // one row.
    auto* g = new QTableWidget(1, 3, parent);
    g->setObjectName(name);
    g->setHorizontalHeaderLabels({QStringLiteral("Account no."), QStringLiteral("Name"), QStringLiteral("Type")});
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->verticalHeader()->hide();
    g->verticalHeader()->setDefaultSectionSize(g->fontMetrics().height() + 4);
    g->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The number column is at least 70 pixels wide, and wider when the header text plus 12 needs
    // more.
    g->setColumnWidth(0, std::max(70, g->fontMetrics().horizontalAdvance(QStringLiteral("Account no.")) + 12));
    g->setColumnWidth(1, 293);
    g->horizontalHeader()->setStretchLastSection(true);
    const int rowH = g->verticalHeader()->defaultSectionSize();
    // Three rows below the header.
    g->setFixedHeight(g->horizontalHeader()->sizeHint().height() + 3 * rowH + 2 * g->frameWidth());
    // The minimum width is the number column, 293 for the name, 92 for the type, both frames and 2
    // more.
    g->setMinimumWidth(g->columnWidth(0) + 293 + 92 + 2 * g->frameWidth() + 2);
    return g;
}

void fill(QTableWidget* g, const QList<ChartAccount>& accounts)
{
    g->clearContents();
    // Zero accounts still leave one row; clearContents has removed the old items, so that row
    // shows empty.
    g->setRowCount(std::max<int>(1, int(accounts.size())));
    for (int r = 0; r < accounts.size(); ++r) {
        const ChartAccount& a = accounts[r];
        g->setItem(r, 0, new QTableWidgetItem(a.number));
        g->setItem(r, 1, new QTableWidgetItem(a.name));
        g->setItem(r, 2, new QTableWidgetItem(accountTypeName(a.type)));
    }
}

} // namespace

TfrmFStmtValidation::TfrmFStmtValidation(db::Database& db, QWidget* parent) : QDialog(parent), db_(db)
{
    setObjectName(QStringLiteral("frmFStmtValidation"));
    setWindowTitle(QStringLiteral("Financial Statement Validation"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // Because the dialog is deleted when it closes, the caller must not touch the pointer
    // afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    grdMissing = accountGrid(this, QStringLiteral("grdMissing"));
    grdMoreThanOnce = accountGrid(this, QStringLiteral("grdMoreThanOnce"));
    grdAccountType = accountGrid(this, QStringLiteral("grdAccountType"));
    auto* box = new QVBoxLayout(this);
    box->addWidget(new QLabel(QStringLiteral("Accounts missing:"), this));
    box->addWidget(grdMissing);
    box->addWidget(new QLabel(QStringLiteral("Accounts occurring more than once:"), this));
    box->addWidget(grdMoreThanOnce);
    box->addWidget(new QLabel(QStringLiteral("Account type discrepancy:"), this));
    box->addWidget(grdAccountType);
    box->addLayout(ui::okCancelRow(this, btnOK, btnCancel));
    // With SetFixedSize the dialog takes its size from the grids' fixed heights and minimum
    // widths.
    box->setSizeConstraint(QLayout::SetFixedSize);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmFStmtValidation::ValidateStatement()
{
    const std::optional<FStmtLayout> layout = FStmtLayout::load(db_, ReportStmtID);
    // A layout that no longer loads is checked as an empty default layout instead of failing.
    const FStmtFindings f = validateLayout(layout.value_or(FStmtLayout{}), readChart(db_));
    setWindowTitle(QStringLiteral("Financial Statement Validation: ") + f.title);
    kind_ = f.incomeStatement ? QStringLiteral("IncomeStatement") : QStringLiteral("BalanceSheet");
    // The caller reads StatementValid and statementKind() after this call; both are set from the
    // same findings that fill the grids.
    StatementValid = f.valid();
    fill(grdMissing, f.missing);
    fill(grdMoreThanOnce, f.moreThanOnce);
    fill(grdAccountType, f.typeDiscrepancy);
}

} // namespace kt7::ledger

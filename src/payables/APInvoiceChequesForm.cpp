/*
 * Builds a tool window that lists the cheques that paid one invoice. The constructor reads
 * APInvChq joined to APCheq once and fills a read-only four-column table. Each row shows the
 * cheque number, its date, this invoice's payment from that cheque and the cheque's whole amount.
 * Column widths are the designed widths scaled for the screen's DPI, and the table's minimum size
 * is derived from them.
 */
#include "payables/APInvoiceChequesForm.h"

#include "platform/db/Query.h"
#include "platform/report/Format.h"
#include "platform/ui/Scaling.h"
#include "platform/ui/WindowRegistry.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace kt7::payables {

TfrmAPInvoiceCheques::TfrmAPInvoiceCheques(db::Database& db, int apInvoiceId, const QString& invoiceNo, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowStaysOnTopHint)
{
    // The dialog deletes itself when closed, so a caller must not use the pointer after close.
    setAttribute(Qt::WA_DeleteOnClose);
    ui::registerWindow(this, QStringLiteral("frmAPInvoiceCheques"));
    setWindowTitle(QStringLiteral("Cheque(s) for invoice ") + invoiceNo);
    grid = new QTableWidget(0, 4);
    grid->setObjectName(QStringLiteral("grid"));
    grid->setHorizontalHeaderLabels(
        {QStringLiteral("Cheque no."), QStringLiteral("Date"), QStringLiteral("Payment"), QStringLiteral("Cheque Total")});
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->verticalHeader()->hide();
    db::Query q(db);
    q.lines() << R"(SELECT IC."PaymentAmount", C."ChequeNo", C."ChequeDate", C."ChequeAmount")"
              << R"(FROM "APInvChq" IC)"
              << R"(INNER JOIN "APCheq" C ON C."ChequeID" = IC."ChequeID")"
              << R"(WHERE IC."APInvoiceID" = :APInvoiceID ORDER BY C."ChequeDate", C."ChequeNo", C."ChequeID")";
    q.bind("APInvoiceID", apInvoiceId);
    q.open();
    while (q.next()) {
        const int r = grid->rowCount();
        grid->insertRow(r);
        const QVariant no = q.value("ChequeNo");
        // A null cheque number shows as an empty cell instead of a converted null.
        const QStringList cells{no.isNull() ? QString() : no.toString(),
                                report::formatDate(QStringLiteral("dd mmm yy"), q.asDate("ChequeDate")),
                                report::formatFloat(report::DebitCreditFormat, q.asMoney("PaymentAmount")),
                                report::formatFloat(report::DebitCreditFormat, q.asMoney("ChequeAmount"))};
        for (int c = 0; c < 4; ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            // The number and date are centred; the two amounts are right-aligned and vertically
            // centred.
            item->setTextAlignment(c < 2 ? Qt::AlignCenter : (Qt::AlignRight | Qt::AlignVCenter));
            grid->setItem(r, c, item);
        }
    }
    const double scale = ui::scaleFactorForDpi(logicalDpiX());
    // These are the widths at the design DPI. scaled() converts each one, and total then sums the
    // widths the table actually applied.
    const int designed[] = {70, 62, 82, 82};
    int total = 0;
    for (int c = 0; c < 4; ++c) {
        grid->setColumnWidth(c, ui::scaled(designed[c], scale));
        total += grid->columnWidth(c);
    }
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"));
    cancel->setObjectName(QStringLiteral("btnCancel"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* root = new QVBoxLayout(this);
    root->addWidget(grid, 1);
    auto* b = new QHBoxLayout;
    b->addStretch();
    b->addWidget(cancel);
    root->addLayout(b);
    const int rowHeight = grid->verticalHeader()->defaultSectionSize();
    // The minimum width is the columns plus a scaled 16 and two 4-pixel margins. The minimum
    // height is the header, three rows and 4 more pixels, so the grid keeps room for three rows
    // even when there are no cheques.
    grid->setMinimumSize(total + ui::scaled(16, scale) + 4 + 4, grid->horizontalHeader()->height() + 3 * rowHeight + 4);
}

int TfrmAPInvoiceCheques::rowCount() const { return grid->rowCount(); }

} // namespace kt7::payables

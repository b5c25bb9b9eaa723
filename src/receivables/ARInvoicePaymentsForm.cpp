/*
 * Builds the read-only window listing the payments applied to one invoice. The constructor queries
 * the invoice's payment applications joined to their cheques in application sequence and fills one
 * grid row per payment: cheque number, date, amount applied and cheque total. It then sizes the
 * grid so that at least three rows and every column fit. rowCount reports how many payments were
 * read, so a caller can tell when an invoice has none.
 */
#include "receivables/ARInvoicePaymentsForm.h"

#include "platform/db/Query.h"
#include "platform/report/Format.h"
#include "platform/ui/WindowRegistry.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace kt7::receivables {

TfrmARInvoicePayments::TfrmARInvoicePayments(db::Database& db, int arInvoiceId, const QString& invoiceNo, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint)
{
    // Cancel's close() therefore also frees the window.
    setAttribute(Qt::WA_DeleteOnClose);
    ui::registerWindow(this, QStringLiteral("frmARInvoicePayments"));
    setWindowTitle(QStringLiteral("Payment(s) for invoice ") + invoiceNo);
    DBGrid1 = new QTableWidget(0, 4, this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setHorizontalHeaderLabels(
        {QStringLiteral("Cheque no."), QStringLiteral("Date"), QStringLiteral("Payment"), QStringLiteral("Cheque Total")});
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->verticalHeader()->hide();
    db::Query q(db);
    q.lines() << R"(SELECT IP."PaymentAmount", P."ChequeNo", P."PaymentDate", P."ChequeAmount")"
              << R"(FROM "ARInvPmt" IP INNER JOIN "ARPmt" P ON P."PaymentID" = IP."PaymentID")"
              << R"(WHERE IP."ARInvoiceID" = :id ORDER BY IP."Seq")";
    q.bind(QStringLiteral("id"), arInvoiceId);
    for (q.open(); q.next();) {
        const int row = DBGrid1->rowCount();
        DBGrid1->insertRow(row);
        // The cell order matches the header labels; columns 2 and 3 hold money and are
        // right-aligned below.
        const QStringList cells{q.asString(QStringLiteral("ChequeNo")),
                                report::formatDate(QStringLiteral("dd mmm yy"), q.asDate(QStringLiteral("PaymentDate"))),
                                report::formatFloat(report::DebitCreditFormat, q.asMoney(QStringLiteral("PaymentAmount"))),
                                report::formatFloat(report::DebitCreditFormat, q.asMoney(QStringLiteral("ChequeAmount")))};
        for (int c = 0; c < 4; ++c) {
            auto* item = new QTableWidgetItem(cells.at(c));
            if (c >= 2) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            DBGrid1->setItem(row, c, item);
        }
    }
    DBGrid1->resizeColumnsToContents();
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    connect(cancel, &QPushButton::clicked, this, &QWidget::close);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancel);
    auto* box = new QVBoxLayout(this);
    box->addWidget(DBGrid1);
    box->addLayout(buttons);
    // Three rows of the grid.
    const int rowHeight = DBGrid1->verticalHeader()->defaultSectionSize();
    // Header height plus three default rows plus 4 px; with a 24 px header and 30 px rows the
    // minimum is 24 + 90 + 4 = 118.
    DBGrid1->setMinimumHeight(DBGrid1->horizontalHeader()->sizeHint().height() + 3 * rowHeight + 4);
    int width = 0;
    // Each column counts at least 80 px, so a column sized to 50 px by its contents still adds 80
    // to the minimum width.
    for (int c = 0; c < 4; ++c) width += std::max(DBGrid1->columnWidth(c), 80);
    DBGrid1->setMinimumWidth(width + 4);
}

int TfrmARInvoicePayments::rowCount() const { return DBGrid1->rowCount(); }

} // namespace kt7::receivables

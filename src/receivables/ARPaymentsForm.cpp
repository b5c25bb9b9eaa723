#include "receivables/ARPaymentsForm.h"

#include "database/CompanyDatabase.h"
#include "ledger/BankingListForm.h"
#include "platform/db/Query.h"
#include "platform/report/Format.h"
#include "platform/system/Error.h"
#include "platform/ui/Application.h"
#include "platform/ui/Decision.h"
#include "platform/ui/Placement.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/WindowRegistry.h"
#include "receivables/ARPayment.h"
#include "receivables/ARPaymentForm.h"
#include "receivables/ARPaymentsPostForm.h"
#include "receivables/ARPaymentsReport.h"
#include "receivables/CustomerForm.h"
#include "shell/ModuleWindows.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

namespace kt7::receivables {

using kt7::Money;

QString paymentPeriodText(const QVariant& period, const QVariant& year)
{
    if (period.isNull() || !period.isValid()) return {};
    return QStringLiteral("%1/%2").arg(period.toInt()).arg(year.toInt());
}

namespace {

enum Col { CDate, CNo, CAmount, CCustomerNo, CName, CPeriod, CPosted, CReconciled, CYear, CId };

QString yesNo(const QVariant& v) { return v.toBool() ? QStringLiteral("Yes") : QStringLiteral("No"); }

} // namespace

TfrmARPayments::TfrmARPayments()
    : BankingListForm(QStringLiteral("frmARPayments"), QStringLiteral("AR Payments"), QStringLiteral("ARPmt.DAT"),
                      QStringLiteral("PaymentDateChequeNoDESC"), QStringLiteral("PaymentID"),
                      {{QStringLiteral("PaymentDate"), QStringLiteral("Date"), 58},
                       {QStringLiteral("ChequeNo"), QStringLiteral("Cheque no."), 67},
                       {QStringLiteral("ChequeAmount"), QStringLiteral("Amount"), 82},
                       {QStringLiteral("CustomerID"), QStringLiteral("Customer no."), 75},
                       {QStringLiteral("CustomerID"), QStringLiteral("Name"), 186},
                       {QStringLiteral("GLPeriod"), QStringLiteral("Period"), 51},
                       {QStringLiteral("Posted"), QStringLiteral("Posted"), 40},
                       {QStringLiteral("Reconciled"), QStringLiteral("Reconciled"), 61},
                       {QStringLiteral("GLYear"), QString(), 0},
                       {QStringLiteral("PaymentID"), QString(), 0}},
                      230, QStringLiteral("AR Payments &Help")),
      customers_(std::make_shared<QHash<int, CustomerNames>>())
{
    auto customers = customers_;
    grid->setRowDisplay([customers](int column, const QVariant& v, const std::function<QVariant(const QString&)>& row) -> QVariant {
        switch (column) {
        case CDate:
            return report::formatDate(QStringLiteral("dd mmm yy"),
                                      v.toDate().isValid() ? v.toDate() : QDate::fromString(v.toString(), Qt::ISODate));
        case CAmount: return report::formatFloat(report::DebitCreditFormat, v.value<Money>());
        case CCustomerNo: return v.isNull() ? QString() : customers->value(v.toInt()).no;
        case CName: return v.isNull() ? QString() : customers->value(v.toInt()).name;
        case CPeriod: return paymentPeriodText(v, row(QStringLiteral("GLYear")));
        case CPosted: case CReconciled: return yesNo(v);
        default: return v;
        }
    });
    grid->setColumnWidth(CPeriod, std::max(grid->columnWidth(CPeriod), grid->fontMetrics().horizontalAdvance(QStringLiteral("00/0000")) + 12));
    grid->setColumnHidden(CYear, true);
    grid->setColumnHidden(CId, true);
    grid->setColumnAlignment(CAmount, Qt::AlignRight);
    grid->setColumnAlignment(CPeriod, Qt::AlignRight);
    grid->setColumnAlignment(CPosted, Qt::AlignCenter);
    grid->setColumnAlignment(CReconciled, Qt::AlignCenter);

    if (auto* print = findChild<QAction*>(QStringLiteral("mnuPrint"))) print->setText(QStringLiteral("&Print..."));
    QMenu* records = nullptr;
    for (QAction* a : menuBar()->actions())
        if (a->text() == QLatin1String("&Records")) records = a->menu();
    if (records) {
        auto add = [&](const char* name, const QString& text, std::function<void()> fn, QKeySequence key = {}) {
            QAction* a = records->addAction(text);
            a->setObjectName(QString::fromLatin1(name));
            if (!key.isEmpty()) a->setShortcut(key);
            connect(a, &QAction::triggered, this, [this, fn] { run(fn); });
            return a;
        };
        add("mnuFind", QStringLiteral("&Find..."), [this] { mnuFindClick(); }, QKeySequence(Qt::CTRL | Qt::Key_F));
        add("mnuPost", QStringLiteral("&Post..."), [this] { mnuPostClick(); });
        add("mnuReconciled", QStringLiteral("&Reconciled"), [this] { mnuReconciledClick(); });
    }
    addViewCommand("mnuOutstanding", QStringLiteral("&Outstanding"), QStringLiteral("Outstanding"), [this] { mnuOutstandingClick(); });
    outstandingAction_ = findChild<QAction*>(QStringLiteral("mnuOutstanding"));
    if (outstandingAction_) {
        outstandingAction_->setCheckable(true);
        outstandingAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    }
    addViewCommand("mnuFilter", QStringLiteral("&Filter..."), QStringLiteral("Filter"), [this] { mnuFilterClick(); });
    filterAction_ = findChild<QAction*>(QStringLiteral("mnuFilter"));
    if (filterAction_) filterAction_->setCheckable(true);
    addViewCommand("mnuSortDate", QStringLiteral("Sort by &Date"), QStringLiteral("Sort by Date"), [this] { sortBy(false); });
    addViewCommand("mnuSortChequeNo", QStringLiteral("Sort by C&heque no."), QStringLiteral("Sort by Cheque no."), [this] { sortBy(true); });
    addViewCommand("mnuCustomer", QStringLiteral("&Customer"), QStringLiteral("Customer"), [this] { mnuCustomerClick(); });
    loadCustomers();
    grid->reload();
}

void TfrmARPayments::loadCustomers()
{
    customers_->clear();
    db::Query q(table().database());
    q.lines() << R"(SELECT "CustomerID", "CustomerNo", "CustomerName" FROM "Customer")";
    for (q.open(); q.next();) customers_->insert(q.asInteger("CustomerID"), {q.asString("CustomerNo"), q.asString("CustomerName")});
}

QString TfrmARPayments::caption() const
{
    if (outstanding_ && filtered_) return QStringLiteral("AR Payments (Outstanding, Filtered)");
    if (outstanding_) return QStringLiteral("AR Payments (Outstanding)");
    if (filtered_) return QStringLiteral("AR Payments (Filtered)");
    return QStringLiteral("AR Payments");
}

void TfrmARPayments::FormShow()
{
    setWindowTitle(caption());
    loadCustomers();
    BankingListForm::FormShow();
}

void TfrmARPayments::resetView()
{
    outstanding_ = false;
    filtered_ = false;
    if (outstandingAction_) outstandingAction_->setChecked(false);
    if (auto* f = ui::findWindow<TfrmARPaymentsFilter>(QStringLiteral("frmARPaymentsFilter"))) f->btnResetClick();
    applyFilter();
}

void TfrmARPayments::applyFilter()
{
    PaymentsFilterChoice choice;
    if (auto* f = ui::findWindow<TfrmARPaymentsFilter>(QStringLiteral("frmARPaymentsFilter"))) choice = f->choice();
    if (choice.choosesNothing()) filtered_ = false;
    if (filterAction_) filterAction_->setChecked(filtered_);
    table().setFilter(paymentsFilter(table().database(), choice, filtered_, outstanding_));
    setWindowTitle(caption());
    table().first();
    grid->reload();
}

void TfrmARPayments::applyFilterChoice()
{
    filtered_ = true;
    loadCustomers();
    applyFilter();
    FormShow();
}

void TfrmARPayments::mnuFilterClick()
{
    TfrmARPaymentsFilter* dialog = TfrmARPaymentsFilter::instance();
    dialog->adjustSize();
    ui::centreOver(dialog, this);
    dialog->exec();
    if (filterAction_) filterAction_->setChecked(filtered_);
}

void TfrmARPayments::mnuRefreshClick()
{
    loadCustomers();
    BankingListForm::mnuRefreshClick();
}

bool TfrmARPayments::locatePayment(int paymentId)
{
    loadCustomers();
    table().refresh();
    return locateID(paymentId);
}

void TfrmARPayments::btnNewClick()
{
    auto* form = new TfrmARPayment;
    form->startNew();
    form->show();
}

void TfrmARPayments::btnEditClick()
{
    if (table().isEmpty()) {
        btnNewClick();
        return;
    }
    auto* form = new TfrmARPayment;
    if (!form->locatePayment(table().asInteger(QStringLiteral("PaymentID")))) {
        delete form;
        mnuRefreshClick();
        return;
    }
    form->show();
}

void TfrmARPayments::btnDeleteClick()
{
    if (table().isEmpty()) return;
    db::Database& db = table().database();
    const int id = table().asInteger(QStringLiteral("PaymentID"));
    const QString no = table().asString(QStringLiteral("ChequeNo"));
    if (ui::messageDlg(QStringLiteral("Delete cheque '%1'?").arg(no), ui::DlgType::Confirmation, ui::OK | ui::Cancel) != ui::OK) return;
    // The payment is held while its lines and header go, in one transaction.
    db::RecordLock lock(db, QStringLiteral("ARPmt"), table().rowId(), this);
    bool posted = false;
    db.transaction([&] {
        db::Query p(db);
        p.lines() << R"(SELECT "Posted" FROM "ARPmt" WHERE "PaymentID" = :id)";
        p.bind("id", id);
        p.open();
        if (p.next() && p.asBoolean("Posted")) {
            posted = true;
            return;
        }
        p.close();
        db::Query l(db);
        l.lines() << R"(DELETE FROM "ARInvPmt" WHERE "PaymentID" = :id)";
        l.bind("id", id);
        l.exec();
        db::Query h(db);
        h.lines() << R"(DELETE FROM "ARPmt" WHERE "PaymentID" = :id AND "Posted" IS NOT TRUE)";
        h.bind("id", id);
        h.exec();
    });
    if (posted) {
        ui::accept(Decision::refuse(QStringLiteral("Unable to delete cheque '%1'...\nIt has already been posted").arg(no)), this);
        return;
    }
    mnuRefreshClick();
}

void TfrmARPayments::mnuPrintClick()
{
    previewARPayments(table().database(), table().filter(), table().indexName() == QLatin1String("ChequeNo"), outstanding_);
}

void TfrmARPayments::mnuPostClick()
{
    postPayments(this, true);
    mnuRefreshClick();
}

void TfrmARPayments::mnuReconciledClick()
{
    if (table().isEmpty()) return;
    table().edit();
    table().setValue(QStringLiteral("Reconciled"), !table().asBoolean(QStringLiteral("Reconciled")));
    table().post();
    grid->reload();
}

void TfrmARPayments::mnuOutstandingClick()
{
    outstanding_ = !outstanding_;
    if (outstandingAction_) outstandingAction_->setChecked(outstanding_);
    applyFilter();
}

void TfrmARPayments::sortBy(bool byChequeNo)
{
    table().setIndex(byChequeNo ? QStringLiteral("ChequeNo") : QStringLiteral("PaymentDateChequeNoDESC"));
    table().first();
    grid->reload();
}

void TfrmARPayments::mnuCustomerClick()
{
    if (table().isEmpty() || table().isNull(QStringLiteral("CustomerID"))) return;
    if (!shell::commandAllowed(QStringLiteral("Customers"), QStringLiteral("Customers"))) return;
    showCustomer(table().asInteger(QStringLiteral("CustomerID")));
}

void TfrmARPayments::mnuFindClick()
{
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("frmARPaymentsFind"));
    dialog.setWindowTitle(QStringLiteral("Find Payment"));
    auto* editCustomer = new QLineEdit(&dialog);
    editCustomer->setObjectName(QStringLiteral("editCustomer"));
    editCustomer->setMaxLength(10);
    auto* cboCustomer = new QComboBox(&dialog);
    cboCustomer->setObjectName(QStringLiteral("cboCustomer"));
    cboCustomer->addItem(QString(), QVariant());
    db::Query v(table().database());
    v.lines() << R"(SELECT "CustomerID", "CustomerName", "CustomerNo" FROM "Customer" ORDER BY "CustomerName", "CustomerNo")";
    for (v.open(); v.next();) cboCustomer->addItem(v.asString("CustomerName"), v.value("CustomerID"));
    auto* editCheque = new QLineEdit(&dialog);
    editCheque->setObjectName(QStringLiteral("editCheque"));
    auto* ok = new QPushButton(QStringLiteral("OK"), &dialog);
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), &dialog);
    auto* customerRow = new QHBoxLayout;
    customerRow->addWidget(editCustomer);
    customerRow->addWidget(cboCustomer, 1);
    auto* form = new QFormLayout(&dialog);
    form->addRow(QStringLiteral("Customer:"), customerRow);
    form->addRow(QStringLiteral("Cheque no.:"), editCheque);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    form->addRow(buttons);
    // The number typed finds its customer; the customer chosen shows its number.
    connect(editCustomer, &QLineEdit::textEdited, &dialog, [&](const QString& text) {
        int found = 0;
        for (auto it = customers_->cbegin(); it != customers_->cend(); ++it)
            if (it->no == text.trimmed()) found = it.key();
        cboCustomer->setCurrentIndex(found ? std::max(0, cboCustomer->findData(found)) : 0);
    });
    connect(cboCustomer, &QComboBox::activated, &dialog, [&](int i) {
        const QVariant id = cboCustomer->itemData(i);
        editCustomer->setText(id.isValid() ? customers_->value(id.toInt()).no : QString());
    });
    connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    connect(ok, &QPushButton::clicked, &dialog, [&] {
        if (!editCustomer->text().trimmed().isEmpty() && !cboCustomer->currentData().isValid()) {
            ui::accept(Decision::refuse(QStringLiteral("Customer no. '%1' not found").arg(editCustomer->text().trimmed()),
                                        QStringLiteral("editCustomer")),
                       &dialog);
            return;
        }
        const QString cheque = editCheque->text().trimmed();
        const QVariant customer = cboCustomer->currentData();
        db::Filter match;
        if (!cheque.isEmpty() && customer.isValid())
            match = db::Filter::eq(QStringLiteral("CustomerID"), customer) && db::Filter::eq(QStringLiteral("ChequeNo"), cheque);
        else if (!cheque.isEmpty()) match = db::Filter::eq(QStringLiteral("ChequeNo"), cheque);
        else if (customer.isValid()) match = db::Filter::eq(QStringLiteral("CustomerID"), customer);
        else {
            dialog.accept();
            return;
        }
        if (ledger::locateRow(table(), match)) {
            grid->reload();
            dialog.accept();
            return;
        }
        QString message;
        if (!cheque.isEmpty() && customer.isValid())
            message = QStringLiteral("Cheque '%1' not found for '%2'").arg(cheque, cboCustomer->currentText());
        else if (!cheque.isEmpty()) message = QStringLiteral("Cheque '%1' not found").arg(cheque);
        else message = QStringLiteral("No cheques found for '%1'").arg(cboCustomer->currentText());
        ui::accept(Decision::refuse(message, !cheque.isEmpty() ? QStringLiteral("editCheque") : QStringLiteral("editCustomer")), &dialog);
    });
    dialog.adjustSize();
    ui::centreOver(&dialog, this);
    dialog.exec();
}

void TfrmARPayments::closeEvent(QCloseEvent* event)
{
    // Unposted payments are offered for posting.
    try {
        postPayments(this, false);
    } catch (const std::exception& e) {
        ui::showFailure(e);
    }
    BankingListForm::closeEvent(event);
}

} // namespace kt7::receivables

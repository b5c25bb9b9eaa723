#include "receivables/ARPaymentsForm.h"

#include "database/CompanyDatabase.h"
#include "ledger/BankingListForm.h"
#include "ledger/PartyContact.h"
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
#include "receivables/ARPaymentsFindForm.h"
#include "receivables/ARPaymentsReport.h"
#include "receivables/CustomerForm.h"
#include "shell/ModuleWindows.h"

#include <QAction>
#include <QActionGroup>
#include <QItemSelectionModel>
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
        mnuReconciled_ = add("mnuReconciled", QStringLiteral("&Reconciled"), [this] { mnuReconciledClick(); });
        mnuReconciled_->setCheckable(true);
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
    addViewCommand("mnuSortDate", QStringLiteral("&Date"), QStringLiteral("Sort by Date"), [this] { sortBy(false); });
    addViewCommand("mnuSortChequeNo", QStringLiteral("C&heque no."), QStringLiteral("Sort by Cheque no."), [this] { sortBy(true); });
    addViewCommand("mnuCustomer", QStringLiteral("&Customer"), QStringLiteral("Customer"), [this] { mnuCustomerClick(); });

    // View > Sort by: the two orders as radio items, Date ticked at start.
    auto* sortDate = findChild<QAction*>(QStringLiteral("mnuSortDate"));
    auto* sortCheque = findChild<QAction*>(QStringLiteral("mnuSortChequeNo"));
    if (sortDate && sortCheque && !sortDate->associatedObjects().isEmpty()) {
        auto* view = qobject_cast<QMenu*>(sortDate->associatedObjects().first());
        auto* sortMenu = new QMenu(QStringLiteral("&Sort by"), this);
        sortMenu->setObjectName(QStringLiteral("mnuSortBy"));
        if (view) {
            view->insertMenu(sortDate, sortMenu);
            view->removeAction(sortDate);
            view->removeAction(sortCheque);
        }
        auto* group = new QActionGroup(this);
        for (QAction* a : {sortDate, sortCheque}) {
            a->setCheckable(true);
            group->addAction(a);
            sortMenu->addAction(a);
        }
        sortDate->setChecked(true);
    }

    // The pop-up menu: New, Edit, Delete, Reconciled, Phone, E-Mail, Customer.
    if (auto* popup = findChild<QMenu*>(QStringLiteral("PopupMenu1"))) {
        for (const char* name : {"popOutstanding", "popFilter", "popSortDate", "popSortChequeNo"})
            if (QAction* a = popup->findChild<QAction*>(QString::fromLatin1(name)); a) popup->removeAction(a);
        for (QAction* a : popup->actions())
            if (a->objectName() == QLatin1String("popCustomer")) {
                auto item = [&](const char* name, const QString& text, std::function<void()> fn) {
                    auto* p = new QAction(text, popup);
                    p->setObjectName(QString::fromLatin1(name));
                    connect(p, &QAction::triggered, this, [this, fn] { run(fn); });
                    popup->insertAction(a, p);
                    return p;
                };
                popReconciled_ = item("popReconciled", QStringLiteral("Reconciled"), [this] { mnuReconciledClick(); });
                popReconciled_->setCheckable(true);
                popPhone = item("popPhone", QStringLiteral("Phone"), [this] { popPhoneClick(); });
                popEMail = item("popEMail", QStringLiteral("E-Mail"), [this] { popEMailClick(); });
                break;
            }
    }
    if (!popPhone) { // never: the pop-up always has Customer
        popPhone = new QAction(this);
        popEMail = new QAction(this);
    }
    connect(grid, &QWidget::customContextMenuRequested, this, [this] { updateRowCommands(); });
    connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { updateRowCommands(); });

    // The toolbar: New, Edit, Delete, Filter, Find.
    if (auto* buttons = qobject_cast<QHBoxLayout*>(panelButtons->layout())) {
        auto button = [&](const char* name, const QString& text, const QString& tip, std::function<void()> fn) {
            auto* b = new QPushButton(text, panelButtons);
            b->setObjectName(QString::fromLatin1(name));
            b->setToolTip(tip);
            b->setFocusPolicy(Qt::NoFocus);
            connect(b, &QPushButton::clicked, this, [this, fn] { run(fn); });
            buttons->insertWidget(buttons->count() - 1, b); // before the stretch
        };
        button("btnFilter", QStringLiteral("Filter"), QStringLiteral("Filter"), [this] { mnuFilterClick(); });
        button("btnFind", QStringLiteral("Find"), QStringLiteral("Find Payment"), [this] { mnuFindClick(); });
    }
    loadCustomers();
    grid->reload();
    updateRowCommands();
}

void TfrmARPayments::loadCustomers()
{
    customers_->clear();
    db::Query q(table().database());
    q.lines() << R"(SELECT "CustomerID", "CustomerNo", "CustomerName", "Phone", "EMail" FROM "Customer")";
    for (q.open(); q.next();)
        customers_->insert(q.asInteger("CustomerID"),
                           {q.asString("CustomerNo"), q.asString("CustomerName"), q.asString("Phone"), q.asString("EMail")});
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
    updateRowCommands();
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
    updateRowCommands();
}

bool TfrmARPayments::locatePayment(int paymentId)
{
    loadCustomers();
    table().refresh();
    const bool found = locateID(paymentId);
    updateRowCommands();
    return found;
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
    updateRowCommands();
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
    if (auto* a = findChild<QAction*>(byChequeNo ? QStringLiteral("mnuSortChequeNo") : QStringLiteral("mnuSortDate"))) a->setChecked(true);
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
    TfrmARPaymentsFind* dialog = TfrmARPaymentsFind::instance(this);
    dialog->adjustSize();
    ui::centreOver(dialog, this);
    dialog->exec();
    updateRowCommands();
}

void TfrmARPayments::popPhoneClick()
{
    const CustomerNames c = currentCustomer();
    if (c.phone.isEmpty()) return;
    ledger::dialPhone(c.name, c.phone);
}

void TfrmARPayments::popEMailClick()
{
    const CustomerNames c = currentCustomer();
    if (c.email.isEmpty()) return;
    ledger::openAddress(ledger::partyMailUrl(c.email));
}

TfrmARPayments::CustomerNames TfrmARPayments::currentCustomer()
{
    if (table().isEmpty() || table().isNull(QStringLiteral("CustomerID"))) return {};
    return customers_->value(table().asInteger(QStringLiteral("CustomerID")));
}

void TfrmARPayments::updateRowCommands()
{
    const CustomerNames c = currentCustomer();
    popPhone->setEnabled(!c.phone.isEmpty());
    popEMail->setEnabled(!c.email.isEmpty());
    const bool reconciled = !table().isEmpty() && table().asBoolean(QStringLiteral("Reconciled"));
    for (QAction* a : {mnuReconciled_, popReconciled_})
        if (a) a->setChecked(reconciled);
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

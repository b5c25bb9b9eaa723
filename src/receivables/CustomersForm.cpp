#include "receivables/CustomersForm.h"
#include "platform/ui/Help.h"
#include "platform/ui/Placement.h"

#include "database/CompanyDatabase.h"
#include "ledger/GLAccountSearchForm.h"
#include "ledger/GLAccountsForm.h"
#include "ledger/PartyContact.h"
#include "receivables/CustomerForm.h"
#include "receivables/CustomerRules.h"
#include "receivables/CustomerSearchForm.h"
#include "receivables/CustomersFilterForm.h"
#include "receivables/CustomersReport.h"
#include "platform/db/Query.h"
#include "platform/report/Format.h"
#include "platform/system/Environment.h"
#include "platform/system/Error.h"
#include "platform/ui/Application.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/Decision.h"
#include "platform/ui/Prompt.h"
#include "shell/MainServices.h"
#include "platform/ui/Scaling.h"
#include "platform/ui/WindowRegistry.h"
#include "shell/ModuleWindows.h"
#include "shell/DialerForm.h"
#include "shell/KT7Form.h"

#include <QActionGroup>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace kt7::receivables {
namespace {

CustomerDocumentsOpener g_invoices, g_payments;

using ui::BusyCursor;

const QString kCustomerID = QStringLiteral("CustomerID");
const int kColumns[] = {76, 191, 85, 85, 67}; // designed widths: number, name, contact, phone, balance

} // namespace

void setCustomerInvoicesOpener(CustomerDocumentsOpener open) { g_invoices = std::move(open); }
void setCustomerPaymentsOpener(CustomerDocumentsOpener open) { g_payments = std::move(open); }

TfrmCustomers::TfrmCustomers(QWidget* parent) : QMainWindow(parent)
{
    ui::registerWindow(this, QStringLiteral("frmCustomers"));
    setWindowTitle(QStringLiteral("Customers"));
    tblCustomer = std::make_unique<db::Table>(database::company(), QStringLiteral("Customer.DAT"));
    tblCustomer->setIndex(QStringLiteral("CustomerName1"));
    tblCustomer->open();

    auto* central = new QWidget(this);
    panelButtons = new QWidget(central);
    panelButtons->setObjectName(QStringLiteral("panelButtons"));
    auto* buttons = new QHBoxLayout(panelButtons);
    buttons->setContentsMargins(2, 2, 2, 2);
    auto button = [&](const char* name, const char* caption, std::function<void()> fn) {
        auto* b = new QPushButton(QString::fromLatin1(caption), panelButtons);
        b->setObjectName(QString::fromLatin1(name));
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QPushButton::clicked, this, [this, fn] { run(fn); });
        buttons->addWidget(b);
    };
    button("btnNew", "New", [this] { btnNewClick(); });
    button("btnEdit", "Edit", [this] { btnEditClick(); });
    button("btnDelete", "Delete", [this] { btnDeleteClick(); });
    button("btnFilter", "Filter", [this] { mnuFilterClick(); });
    button("btnFind", "Find", [this] { btnFindClick(); });
    buttons->addStretch(1);

    grid = new ledger::CursorGrid(central);
    grid->setObjectName(QStringLiteral("grid"));
    grid->bind(tblCustomer.get(),
               {QStringLiteral("CustomerNo"), QStringLiteral("CustomerName"), QStringLiteral("Contact"), QStringLiteral("Phone"), kCustomerID},
               {QStringLiteral("Customer no."), QStringLiteral("Name"), QStringLiteral("Contact"), QStringLiteral("Phone"),
                QStringLiteral("Balance")},
               [this](const QString& field, const QVariant& v) {
                   return field == kCustomerID ? QVariant(v.isNull() ? QString() : balanceText(v.toInt())) : v;
               });
    grid->setColumnAlignment(4, Qt::AlignRight | Qt::AlignVCenter); // the balance, under a centred heading
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(panelButtons);
    layout->addWidget(grid);
    setCentralWidget(central);
    buildMenus();
    firstShowSize_ = new ui::FirstShowSize(this, panelButtons);

    connect(grid, &ledger::CursorGrid::rowActivated, this, [this] { run([this] { btnEditClick(); }); });
    connect(grid, &ledger::CursorGrid::keyTyped, this, [this](QChar key) { run([this, key] { btnFindClick(key); }); });
    connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { updateRowCommands(); });

    // Columns scaled by the screen factor; the client width fits them.
    const double s = shell::ScaleFactor();
    int width = 5 + ui::scaled(16, s) + 4;
    for (int c = 0; c < 5; ++c) {
        grid->setColumnWidth(c, ui::scaled(kColumns[c], s));
        width += ui::scaled(kColumns[c], s);
    }
    resize(width, height());
}

TfrmCustomers::~TfrmCustomers() = default;

void TfrmCustomers::buildMenus()
{
    auto act = [this](QMenu* m, const char* name, const char* text, std::function<void()> fn, QKeySequence key = {}) {
        QAction* a = m->addAction(QString::fromLatin1(text));
        a->setObjectName(QString::fromLatin1(name));
        if (!key.isEmpty()) a->setShortcut(key);
        connect(a, &QAction::triggered, this, [this, fn] { run(fn); });
        return a;
    };
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    act(file, "mnuPrint", "&Print...", [this] { mnuPrintClick(); });
    act(file, "mnuExit", "E&xit", [this] { close(); });
    QMenu* records = menuBar()->addMenu(QStringLiteral("&Records"));
    act(records, "mnuNew", "&New", [this] { btnNewClick(); });
    act(records, "mnuEdit", "&Edit", [this] { btnEditClick(); });
    act(records, "mnuDelete", "&Delete", [this] { btnDeleteClick(); });
    records->addSeparator();
    act(records, "mnuFind", "&Find...", [this] { btnFindClick(); }, QKeySequence(Qt::CTRL | Qt::Key_F));
    QMenu* view = menuBar()->addMenu(QStringLiteral("&View"));
    mnuFilter = act(view, "mnuFilter", "&Filter...", [this] { mnuFilterClick(); });
    mnuFilter->setCheckable(true);
    QMenu* sort = view->addMenu(QStringLiteral("&Sort by"));
    auto* group = new QActionGroup(this);
    mnuSortCustomerNo = act(sort, "mnuSortCustomerNo", "C&ustomer no.", [this] { sortBy(false); });
    mnuSortName = act(sort, "mnuSortName", "&Name", [this] { sortBy(true); });
    for (QAction* a : {mnuSortCustomerNo, mnuSortName}) {
        a->setCheckable(true);
        group->addAction(a);
    }
    mnuSortName->setChecked(true);
    view->addSeparator();
    mnuInvoices = act(view, "mnuInvoices", "&Invoices", [this] { mnuInvoicesClick(); });
    mnuPayments = act(view, "mnuPayments", "&Payments", [this] { mnuPaymentsClick(); });
    view->addSeparator();
    act(view, "mnuRefresh", "&Refresh", [this] { mnuRefreshClick(); }, QKeySequence(Qt::Key_F5));
    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    act(help, "mnuHelp", "Customers &Help", [] { ui::showHelp(210); });
    ui::setWindowHelp(this, 210);

    auto* popup = new QMenu(this);
    popup->setObjectName(QStringLiteral("PopupMenu1"));
    act(popup, "popNew", "&New", [this] { btnNewClick(); });
    act(popup, "popEdit", "&Edit", [this] { btnEditClick(); });
    act(popup, "popDelete", "&Delete", [this] { btnDeleteClick(); });
    popup->addSeparator();
    popPhone = act(popup, "popPhone", "&Phone", [this] { popPhoneClick(); });
    popEMail = act(popup, "popEMail", "E-&Mail", [this] { popEMailClick(); });
    popup->addSeparator();
    QAction* popInvoices = act(popup, "popInvoices", "&Invoices", [this] { mnuInvoicesClick(); });
    QAction* popPayments = act(popup, "popPayments", "&Payments", [this] { mnuPaymentsClick(); });
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid, &QWidget::customContextMenuRequested, this, [this, popup, popInvoices, popPayments](const QPoint& at) {
        updateRowCommands();
        popInvoices->setEnabled(mnuInvoices->isEnabled());
        popPayments->setEnabled(mnuPayments->isEnabled());
        popup->popup(grid->viewport()->mapToGlobal(at));
    });
    updateRowCommands();
}

void TfrmCustomers::updateRowCommands()
{
    const bool any = !tblCustomer->isEmpty();
    popPhone->setEnabled(any && !tblCustomer->asString(QStringLiteral("Phone")).isEmpty());
    popEMail->setEnabled(any && !tblCustomer->asString(QStringLiteral("EMail")).isEmpty());
    mnuInvoices->setEnabled(bool(g_invoices));
    mnuPayments->setEnabled(bool(g_payments));
}

void TfrmCustomers::run(const std::function<void()>& command)
{
    try {
        command();
    } catch (const std::exception& e) {
        ui::showFailure(e);
    }
}

QString TfrmCustomers::balanceText(int customerId)
{
    auto it = balances_.constFind(customerId);
    if (it != balances_.constEnd()) return *it;
    db::Query q(tblCustomer->database());
    q.lines() << QStringLiteral(R"(SELECT "Balance" FROM "CBalance")") << QStringLiteral(R"(WHERE "CustomerID" = :id)");
    q.bind(QStringLiteral("id"), customerId);
    q.open();
    const QString text = q.next() ? report::formatFloat(report::DebitCreditFormat, q.asMoney(QStringLiteral("Balance"))) : QString();
    balances_.insert(customerId, text);
    return text;
}

void TfrmCustomers::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    firstShowSize_->onShow(grid, 12); // the grid holds 12 rows
    FormShow();
}

void TfrmCustomers::FormShow()
{
    grid->setFocus();
    tblCustomer->first();
    balances_.clear();
    grid->reload();
    setWindowTitle(mnuFilter->isChecked() ? QStringLiteral("Customers (Filtered)") : QStringLiteral("Customers"));
    updateRowCommands();
}

void TfrmCustomers::setCustomersFilter(const db::Filter& filter, bool on)
{
    filter_ = filter;
    mnuFilter->setChecked(on && !filter.isEmpty());
    tblCustomer->setFilter(mnuFilter->isChecked() ? filter_ : db::Filter());
    grid->reload();
}

bool TfrmCustomers::LocateCustomerID(int customerId)
{
    tblCustomer->refresh();
    balances_.clear();
    const bool found = ledger::locateRow(*tblCustomer, db::Filter::eq(kCustomerID, customerId));
    grid->reload();
    updateRowCommands();
    return found;
}

void TfrmCustomers::btnNewClick()
{
    BusyCursor busy;
    auto* form = new TfrmCustomer;
    if (!form->newCustomer()) {
        delete form;
        return;
    }
    form->show();
}

void TfrmCustomers::btnEditClick()
{
    if (tblCustomer->isEmpty() || tblCustomer->isNull(kCustomerID)) {
        btnNewClick();
        return;
    }
    BusyCursor busy;
    auto* form = new TfrmCustomer;
    form->openCustomer(tblCustomer->asInteger(kCustomerID));
    form->show();
}

void TfrmCustomers::btnDeleteClick()
{
    if (tblCustomer->isEmpty() || tblCustomer->isNull(kCustomerID)) return;
    const QString question = QStringLiteral("Delete '") + customerCaption(*tblCustomer) + QStringLiteral("'?");
    if (ledger::deleteWithQuestion(this, question, QStringLiteral("tblCustomer"), *tblCustomer, [this] { return removeCustomer(*tblCustomer); })) {
        balances_.clear();
        grid->reload();
    }
    repaint();
}

void TfrmCustomers::btnFindClick(QChar key)
{
    const std::optional<int> id = findCustomer(this, mnuFilter->isChecked() ? filter_ : db::Filter(), key);
    if (!id || *id == 0) return;
    if (!LocateCustomerID(*id))
        throw UserError(QLatin1Char('\'') + TfrmCustomerSearch::instance()->tblCustomer().asString(QStringLiteral("CustomerName"))
                        + QStringLiteral("' not found in list"));
}

void TfrmCustomers::mnuFilterClick()
{
    TfrmCustomersFilter* dlg = TfrmCustomersFilter::instance();
    dlg->adjustSize();
    ui::centreOver(dlg, this);
    dlg->exec();
}

void TfrmCustomers::mnuPrintClick()
{
    previewCustomers(tblCustomer->database(), tblCustomer->indexName(), mnuFilter->isChecked() ? filter_ : db::Filter());
}

void TfrmCustomers::mnuInvoicesClick()
{
    if (!g_invoices || tblCustomer->isEmpty()) return;
    if (!shell::commandAllowed(QStringLiteral("ARInvoices"), QStringLiteral("AR Invoices"))) return;
    BusyCursor busy;
    g_invoices(tblCustomer->asInteger(kCustomerID));
}

void TfrmCustomers::mnuPaymentsClick()
{
    if (!g_payments || tblCustomer->isEmpty()) return;
    if (!shell::commandAllowed(QStringLiteral("ARPayments"), QStringLiteral("AR Payments"))) return;
    BusyCursor busy;
    g_payments(tblCustomer->asInteger(kCustomerID));
}

void TfrmCustomers::popPhoneClick()
{
    if (tblCustomer->isEmpty() || tblCustomer->asString(QStringLiteral("Phone")).isEmpty()) return;
    ledger::dialPhone(tblCustomer->asString(QStringLiteral("CustomerName")), tblCustomer->asString(QStringLiteral("Phone")));
}

void TfrmCustomers::popEMailClick()
{
    if (tblCustomer->isEmpty()) return;
    ledger::openAddress(ledger::partyMailUrl(tblCustomer->asString(QStringLiteral("EMail"))));
}

void TfrmCustomers::mnuRefreshClick()
{
    balances_.clear();
    tblCustomer->refresh();
    grid->reload();
    updateRowCommands();
}

void TfrmCustomers::sortBy(bool byName)
{
    BusyCursor busy;
    tblCustomer->setIndex(byName ? QStringLiteral("CustomerName1") : QStringLiteral("CustomerNo"));
    (byName ? mnuSortName : mnuSortCustomerNo)->setChecked(true);
    tblCustomer->first();
    grid->reload();
}

TfrmCustomers* showCustomers(int customerId)
{
    if (!shell::commandAllowed(QStringLiteral("Customers"), QString())) return nullptr;
    BusyCursor busy;
    auto* list = ui::findWindow<TfrmCustomers>(QStringLiteral("frmCustomers"));
    if (list) {
        try {
            list->mnuRefreshClick();
        } catch (...) { // the list is shown as it is
        }
    } else {
        list = new TfrmCustomers;
    }
    if (auto* filter = ui::findWindow<TfrmCustomersFilter>(QStringLiteral("frmCustomersFilter"))) filter->btnResetClick();
    list->setCustomersFilter(list->customersFilter(), false);
    if (list->isMinimized()) list->showNormal();
    if (list->isVisible()) list->FormShow();
    list->show();
    list->raise();
    list->activateWindow();
    if (customerId == 0 || !list->LocateCustomerID(customerId)) {
        list->tblCustomer->first();
        list->grid->reload();
    }
    return list;
}

} // namespace kt7::receivables

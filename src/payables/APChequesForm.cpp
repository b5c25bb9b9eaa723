#include "payables/APChequesForm.h"

#include "database/CompanyDatabase.h"
#include "payables/APChequeForm.h"
#include "payables/APChequeNewForm.h"
#include "payables/APChequesFindForm.h"
#include "payables/APChequesPostForm.h"
#include "payables/APChequesPrintForm.h"
#include "payables/APChequesReport.h"
#include "ledger/PartyContact.h"
#include "payables/VendorForm.h"
#include "platform/db/Query.h"
#include "platform/report/Format.h"
#include "platform/ui/Application.h"
#include "platform/ui/Decision.h"
#include "platform/ui/Placement.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/WindowRegistry.h"
#include "platform/system/Error.h"
#include "shell/MainServices.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

namespace kt7::payables {

using kt7::Money;

QString chequeNoText(const QVariant& chequeNo)
{
    if (chequeNo.isNull() || !chequeNo.isValid()) return QStringLiteral("Not Printed ");
    return chequeNo.toString().left(10);
}

QString periodText(const QVariant& period, const QVariant& year)
{
    if (period.isNull() || !period.isValid()) return {};
    return QStringLiteral("%1/%2").arg(period.toInt(), 2, 10, QLatin1Char('0')).arg(year.toInt());
}

namespace {

enum Col { CDate, CNo, CAmount, CVendorNo, CName, CPeriod, CPosted, CReconciled, CYear, CId };

QString yesNo(const QVariant& v) { return v.toBool() ? QStringLiteral("Yes") : QStringLiteral("No"); }

} // namespace

TfrmAPCheques::TfrmAPCheques()
    : BankingListForm(QStringLiteral("frmAPCheques"), QStringLiteral("AP Cheques"), QStringLiteral("APCheq.DAT"),
                      QStringLiteral("ChequeDateChequeNoDESC"), QStringLiteral("ChequeID"),
                      {{QStringLiteral("ChequeDate"), QStringLiteral("Date"), 58},
                       {QStringLiteral("ChequeNo"), QStringLiteral("Cheque no."), 67},
                       {QStringLiteral("ChequeAmount"), QStringLiteral("Amount"), 82},
                       {QStringLiteral("VendorID"), QStringLiteral("Vendor no."), 67},
                       {QStringLiteral("VendorID"), QStringLiteral("Name"), 186},
                       {QStringLiteral("GLPeriod"), QStringLiteral("Period"), 51},
                       {QStringLiteral("Posted"), QStringLiteral("Posted"), 40},
                       {QStringLiteral("Reconciled"), QStringLiteral("Reconciled"), 61},
                       {QStringLiteral("GLYear"), QString(), 0},
                       {QStringLiteral("ChequeID"), QString(), 0}},
                      130, QStringLiteral("AP Cheques &Help")),
      vendors_(std::make_shared<QHash<int, VendorNames>>())
{
    auto vendors = vendors_;
    grid->setRowDisplay([vendors](int column, const QVariant& v, const std::function<QVariant(const QString&)>& row) -> QVariant {
        switch (column) {
        case CDate: return report::formatDate(QStringLiteral("dd mmm yy"), v.toDate().isValid() ? v.toDate() : QDate::fromString(v.toString(), Qt::ISODate));
        case CNo: return chequeNoText(v);
        case CAmount: return report::formatFloat(report::DebitCreditFormat, v.value<Money>());
        case CVendorNo: return v.isNull() ? QString() : vendors->value(v.toInt()).no;
        case CName: return v.isNull() ? QString() : vendors->value(v.toInt()).name;
        case CPeriod: return periodText(v, row(QStringLiteral("GLYear")));
        case CPosted: case CReconciled: return yesNo(v);
        default: return v;
        }
    });
    // The period shows with its year: "03/2008".
    grid->setColumnWidth(CPeriod, std::max(grid->columnWidth(CPeriod), grid->fontMetrics().horizontalAdvance(QStringLiteral("00/0000")) + 12));
    grid->setColumnHidden(CYear, true);
    grid->setColumnHidden(CId, true);
    grid->setColumnAlignment(CNo, Qt::AlignRight);
    grid->setColumnAlignment(CAmount, Qt::AlignRight);
    grid->setColumnAlignment(CPeriod, Qt::AlignRight);
    grid->setColumnAlignment(CPosted, Qt::AlignCenter);
    grid->setColumnAlignment(CReconciled, Qt::AlignCenter);

    // The menus: File, Records and View as the cheques list has them.
    if (auto* print = findChild<QAction*>(QStringLiteral("mnuPrint"))) {
        print->setText(QStringLiteral("&Print List..."));
        auto* cheques = new QAction(QStringLiteral("Print &Cheques..."), this);
        cheques->setObjectName(QStringLiteral("mnuPrintCheques"));
        connect(cheques, &QAction::triggered, this, [this] { run([this] { mnuPrintChequesClick(); }); });
        for (QMenu* m : menuBar()->findChildren<QMenu*>())
            if (m->actions().contains(print)) {
                const int i = int(m->actions().indexOf(print));
                m->insertAction(m->actions().value(i + 1), cheques);
            }
    }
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
        reconciledActions_ << add("mnuReconciled", QStringLiteral("&Reconciled"), [this] { mnuReconciledClick(); });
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
    addViewCommand("mnuVendor", QStringLiteral("&Vendor"), QStringLiteral("Vendor"), [this] { mnuVendorClick(); });
    // View > Sort by: the two orders as radio items, Date ticked at start.
    {
        QAction* vendorItem = findChild<QAction*>(QStringLiteral("mnuVendor"));
        QMenu* view = nullptr;
        for (QAction* a : menuBar()->actions())
            if (a->text() == QLatin1String("&View")) view = a->menu();
        auto* sortMenu = new QMenu(QStringLiteral("&Sort by"), this);
        sortMenu->setObjectName(QStringLiteral("mnuSortBy"));
        auto* group = new QActionGroup(this);
        auto sortItem = [&](const char* name, const QString& text, bool byNumber) {
            QAction* a = sortMenu->addAction(text);
            a->setObjectName(QString::fromLatin1(name));
            a->setCheckable(true);
            group->addAction(a);
            connect(a, &QAction::triggered, this, [this, byNumber] { run([this, byNumber] { sortBy(byNumber); }); });
            return a;
        };
        sortByDate_ = sortItem("mnuSortDate", QStringLiteral("&Date"), false);
        sortByNumber_ = sortItem("mnuSortChequeNo", QStringLiteral("&Cheque no."), true);
        sortByDate_->setChecked(true);
        if (view) view->insertMenu(vendorItem, sortMenu);
    }
    // The pop-up: New, Edit, Delete, Reconciled, Phone, E-Mail, Vendor (the
    // view commands stay in the View menu).
    QMenu* popup = popupMenu();
    for (QAction* a : popup->actions())
        if (a->isSeparator() || (a->objectName() != QLatin1String("popNew") && a->objectName() != QLatin1String("popEdit") &&
                                 a->objectName() != QLatin1String("popDelete") && a->objectName() != QLatin1String("popVendor")))
            popup->removeAction(a);
    QAction* popVendor = findChild<QAction*>(QStringLiteral("popVendor"));
    auto popAct = [&](const char* name, const QString& text, std::function<void()> fn) {
        auto* a = new QAction(text, popup);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, [this, fn] { run(fn); });
        popup->insertAction(popVendor, a);
        return a;
    };
    reconciledActions_ << popAct("popReconciled", QStringLiteral("&Reconciled"), [this] { mnuReconciledClick(); });
    popPhone = popAct("popPhone", QStringLiteral("&Phone"), [this] { popPhoneClick(); });
    popEMail = popAct("popEMail", QStringLiteral("E-&Mail"), [this] { popEMailClick(); });
    for (QAction* a : reconciledActions_) a->setCheckable(true);
    connect(grid, &QWidget::customContextMenuRequested, this, [this] { updateRowCommands(); });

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
        button("btnFind", QStringLiteral("Find"), QStringLiteral("Find Cheque"), [this] { mnuFindClick(); });
    }

    loadVendors();
    grid->reload();
    connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { updateRowCommands(); });
    updateRowCommands();
}

const TfrmAPCheques::VendorNames* TfrmAPCheques::currentVendor() const
{
    auto& t = const_cast<TfrmAPCheques*>(this)->table();
    if (t.isEmpty() || t.isNull(QStringLiteral("VendorID"))) return nullptr;
    const auto it = vendors_->constFind(t.asInteger(QStringLiteral("VendorID")));
    return it == vendors_->constEnd() ? nullptr : &*it;
}

void TfrmAPCheques::updateRowCommands()
{
    const bool reconciled = !table().isEmpty() && table().asBoolean(QStringLiteral("Reconciled"));
    for (QAction* a : reconciledActions_) a->setChecked(reconciled);
    const VendorNames* v = currentVendor();
    popPhone->setEnabled(v && !v->phone.trimmed().isEmpty());
    popEMail->setEnabled(v && !v->email.trimmed().isEmpty());
}

void TfrmAPCheques::popPhoneClick()
{
    const VendorNames* v = currentVendor();
    if (!v || v->phone.trimmed().isEmpty()) return;
    ledger::dialPhone(v->name, v->phone);
}

void TfrmAPCheques::popEMailClick()
{
    const VendorNames* v = currentVendor();
    if (!v || v->email.trimmed().isEmpty()) return;
    ledger::openAddress(ledger::partyMailUrl(v->email));
}

void TfrmAPCheques::loadVendors()
{
    vendors_->clear();
    db::Query q(table().database());
    q.lines() << R"(SELECT "VendorID", "VendorNo", "VendorName", "Phone", "EMail" FROM "Vendor")";
    for (q.open(); q.next();)
        vendors_->insert(q.asInteger("VendorID"), {q.asString("VendorNo"), q.asString("VendorName"), q.asString("Phone"), q.asString("EMail")});
}

QString TfrmAPCheques::caption() const
{
    if (outstanding_ && filter_.active()) return QStringLiteral("AP Cheques (Outstanding, Filtered)");
    if (outstanding_) return QStringLiteral("AP Cheques (Outstanding)");
    if (filter_.active()) return QStringLiteral("AP Cheques (Filtered)");
    return QStringLiteral("AP Cheques");
}

void TfrmAPCheques::FormShow()
{
    setWindowTitle(caption());
    loadVendors();
    BankingListForm::FormShow();
    updateRowCommands();
}

void TfrmAPCheques::resetView()
{
    outstanding_ = false;
    filter_ = {};
    if (auto* dialog = ui::findWindow<TfrmAPChequesFilter>(QStringLiteral("frmAPChequesFilter"))) dialog->btnResetClick();
    if (outstandingAction_) outstandingAction_->setChecked(false);
    applyFilter();
}

void TfrmAPCheques::applyFilter()
{
    table().setFilter(payables::chequesFilter(filter_, outstanding_));
    if (filterAction_) filterAction_->setChecked(filter_.active());
    setWindowTitle(caption());
    table().first();
    grid->reload();
    updateRowCommands();
}

void TfrmAPCheques::mnuRefreshClick()
{
    loadVendors();
    BankingListForm::mnuRefreshClick();
    updateRowCommands();
}

bool TfrmAPCheques::locateCheque(int chequeId)
{
    loadVendors();
    const bool found = locateID(chequeId);
    updateRowCommands();
    return found;
}

void TfrmAPCheques::btnNewClick()
{
    TfrmAPChequeNew* dialog = TfrmAPChequeNew::instance();
    dialog->adjustSize();
    ui::centreOver(dialog, this);
    if (dialog->exec() != QDialog::Accepted) return;
    if (dialog->singleCheque()) {
        auto* form = new TfrmAPCheque;
        form->startNew();
        form->show();
        return;
    }
    mnuRefreshClick();
    table().first();
    grid->reload();
}

void TfrmAPCheques::btnEditClick()
{
    if (table().isEmpty()) {
        btnNewClick();
        return;
    }
    auto* form = new TfrmAPCheque;
    if (!form->locateCheque(table().asInteger(QStringLiteral("ChequeID")))) {
        delete form;
        mnuRefreshClick();
        return;
    }
    form->show();
}

void TfrmAPCheques::btnDeleteClick()
{
    if (table().isEmpty()) return;
    db::Database& db = table().database();
    const int id = table().asInteger(QStringLiteral("ChequeID"));
    const QVariant no = table().value(QStringLiteral("ChequeNo"));
    const int vendor = table().asInteger(QStringLiteral("VendorID"));
    const QString question = no.isNull() || no.toInt() < 1
                                 ? QStringLiteral("Delete cheque for '%1'?").arg(vendors_->value(vendor).name)
                                 : QStringLiteral("Delete cheque '%1'?").arg(no.toInt());
    if (ui::messageDlg(question, ui::DlgType::Confirmation, ui::OK | ui::Cancel) != ui::OK) return;
    // The cheque is held while its lines and header go, in one transaction.
    db::RecordLock lock(db, QStringLiteral("APCheq"), table().rowId(), this);
    bool posted = false;
    db.transaction([&] {
        db::Query p(db);
        p.lines() << R"(SELECT "Posted" FROM "APCheq" WHERE "ChequeID" = :id)";
        p.bind("id", id);
        p.open();
        if (p.next() && p.asBoolean("Posted")) {
            posted = true;
            return;
        }
        p.close();
        db::Query l(db);
        l.lines() << R"(DELETE FROM "APInvChq" WHERE "ChequeID" = :id)";
        l.bind("id", id);
        l.exec();
        db::Query h(db);
        h.lines() << R"(DELETE FROM "APCheq" WHERE "ChequeID" = :id AND "Posted" IS NOT TRUE)";
        h.bind("id", id);
        h.exec();
    });
    if (posted) {
        ui::accept(Decision::refuse(QStringLiteral("Unable to delete cheque '%1'...\nIt has already been posted").arg(no.toInt())), this);
        return;
    }
    mnuRefreshClick();
}

void TfrmAPCheques::mnuPrintClick()
{
    previewAPCheques(table().database(), payables::chequesFilter(filter_, outstanding_), sortByNumber_->isChecked(), outstanding_);
}

void TfrmAPCheques::mnuPrintChequesClick()
{
    if (!shell::printerDefined()) throw UserError(shell::noPrinterMessage());
    TfrmAPChequesPrint dialog(table().database(), this);
    dialog.adjustSize();
    ui::centreOver(&dialog, this);
    if (dialog.exec() == QDialog::Accepted) mnuRefreshClick();
}

void TfrmAPCheques::mnuPostClick()
{
    postCheques(this, true);
    mnuRefreshClick();
}

void TfrmAPCheques::mnuReconciledClick()
{
    if (table().isEmpty()) return;
    table().edit();
    table().setValue(QStringLiteral("Reconciled"), !table().asBoolean(QStringLiteral("Reconciled")));
    table().post();
    grid->reload();
    updateRowCommands();
}

void TfrmAPCheques::mnuOutstandingClick()
{
    outstanding_ = !outstanding_;
    if (outstandingAction_) outstandingAction_->setChecked(outstanding_);
    applyFilter();
}

void TfrmAPCheques::sortBy(bool byNumber)
{
    (byNumber ? sortByNumber_ : sortByDate_)->setChecked(true);
    table().setIndex(byNumber ? QStringLiteral("ChequeNo") : QStringLiteral("ChequeDateChequeNoDESC"));
    table().first();
    grid->reload();
}

void TfrmAPCheques::setChequesFilter(const ChequesFilter& f)
{
    filter_ = f;
    applyFilter();
}

void TfrmAPCheques::mnuFilterClick()
{
    if (filterAction_) filterAction_->setChecked(filter_.active()); // the tick follows the filter, not the click
    TfrmAPChequesFilter* dialog = TfrmAPChequesFilter::instance();
    dialog->adjustSize();
    ui::centreOver(dialog, this);
    if (dialog->exec() != QDialog::Accepted) return;
    loadVendors();
    setChequesFilter(dialog->filter());
}

void TfrmAPCheques::showVendorCheques(int vendorId)
{
    TfrmAPChequesFilter* dialog = TfrmAPChequesFilter::instance();
    dialog->btnResetClick();
    dialog->SetVendorID(vendorId);
    ChequesFilter f;
    f.vendorId = vendorId;
    setChequesFilter(f);
}

void TfrmAPCheques::mnuVendorClick()
{
    if (table().isEmpty() || table().isNull(QStringLiteral("VendorID"))) return;
    showVendor(table().asInteger(QStringLiteral("VendorID")));
}

void TfrmAPCheques::mnuFindClick()
{
    TfrmAPChequesFind* dialog = TfrmAPChequesFind::instance(this);
    dialog->adjustSize();
    ui::centreOver(dialog, this);
    dialog->exec();
    updateRowCommands();
}

void TfrmAPCheques::closeEvent(QCloseEvent* event)
{
    // Printed cheques still unposted are offered for posting.
    try {
        postCheques(this, false);
    } catch (const std::exception& e) {
        ui::showFailure(e);
    }
    BankingListForm::closeEvent(event);
}

} // namespace kt7::payables

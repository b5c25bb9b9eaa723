/*
 * A three-page wizard dialog. The Reports page is a list of three reports. The Stmts page is a
 * grid of FStmt rows with New, Edit and Delete. The Options page holds the period, the year and,
 * for statements, the sub-account filters and a validate box. Next moves forward and, on Options,
 * builds the chosen report and previews it; Back moves the other way. period_ and year_ are the
 * shared state: FormShow seeds them from the company's default period, and the edits' exit
 * handlers update them. runReport reads them, together with the list row and the selected
 * statement.
 */
#include "ledger/GLReportsForm.h"
#include "database/LookupSources.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/Placement.h"

#include "database/CompanyDatabase.h"
#include "database/FiscalPeriod.h"
#include "ledger/FStmtValidationForm.h"
#include "ledger/FinancialStmtForm.h"
#include "ledger/FinancialStmtLayout.h"
#include "ledger/FinancialStmtReport.h"
#include "ledger/GLAccountSearchForm.h"
#include "ledger/GeneralLedgerReport.h"
#include "ledger/JVsForm.h"
#include "ledger/TrialBalanceReport.h"
#include "platform/db/Query.h"
#include "platform/system/Clock.h"
#include "platform/system/Error.h"
#include "platform/ui/Application.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/ReportWizard.h"
#include "platform/ui/Scaling.h"
#include "platform/ui/TwoDigitYear.h"
#include "platform/ui/TypedBoxes.h"
#include "platform/ui/WindowRegistry.h"
#include "platform/ui/DateEdit.h"
#include "shell/KT7Form.h"
#include "shell/MainServices.h"
#include "shell/ModuleWindows.h"
#include "shell/PreviewForm.h"
#include "shell/ReportSetup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace kt7::ledger {

// A default of 0 or less falls back to today's month or year; the result is then stepped back one
// period. Default period 5 of year Y gives period 4 of Y. Default period 1 of year Y wraps to
// period 12 of Y-1.
ReportPeriod proposedReportPeriod(int defaultPeriod, int defaultYear, QDate today)
{
    ReportPeriod r{defaultPeriod > 0 ? defaultPeriod : today.month(), defaultYear > 0 ? defaultYear : today.year()};
    if (--r.period <= 0) {
        r.period = 12;
        --r.year;
    }
    return r;
}

QString periodRangeMessage() { return QStringLiteral("Period must be between 1 and 12"); }

namespace {

// Surrounding blanks are trimmed first; any text that is not an integer, including empty text,
// yields 0.
int numberOrZero(const QString& text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? n : 0;
}

} // namespace

// " 7 " gives 7; "0", "13" and "x" give nullopt. Non-numbers are refused through numberOrZero's 0.
std::optional<int> periodFromText(const QString& text)
{
    const int n = numberOrZero(text);
    return n >= 1 && n <= 12 ? std::optional<int>(n) : std::nullopt;
}

// The constructor registers the window under "frmGLReports", so after the first call this finds it
// and no second dialog is created.
TfrmGLReports* TfrmGLReports::instance()
{
    if (auto* w = ui::findWindow<TfrmGLReports>(QStringLiteral("frmGLReports"))) return w;
    return new TfrmGLReports;
}

TfrmGLReports::TfrmGLReports(QWidget* parent) : QDialog(parent)
{
    ui::registerWindow(this, QStringLiteral("frmGLReports"));
    setWindowTitle(QStringLiteral("GL Reports"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    const double s = shell::ScaleFactor();
    // Every designed pixel size below goes through px, so the layout grows with
    // shell::ScaleFactor().
    auto px = [s](int designed) { return ui::scaled(designed, s); };

    pages = new QStackedWidget(this);
    // Reports.
    PanelReports = new QWidget;
    PanelReports->setObjectName(QStringLiteral("PanelReports"));
    lboReports = new QListWidget(PanelReports);
    lboReports->setObjectName(QStringLiteral("lboReports"));
    lboReports->addItems({QStringLiteral("General Ledger"), QStringLiteral("Trial Balance"), QStringLiteral("Financial Statements")});
    auto* rl = new QVBoxLayout(PanelReports);
    auto* choose = new QLabel(QStringLiteral("Choose a report."), PanelReports);
    choose->setBuddy(lboReports);
    rl->addWidget(choose);
    rl->addWidget(lboReports);
    // A double-click on a report acts like Next.
    connect(lboReports, &QListWidget::itemDoubleClicked, this, [this] { btnNextClick(); });

    // Statements.
    PanelStmts = new QWidget;
    PanelStmts->setObjectName(QStringLiteral("PanelStmts"));
    // One column. refreshStatements stores each row's StmtID under Qt::UserRole, and
    // selectedStmtID reads it back.
    grdStmts = new QTableWidget(0, 1, PanelStmts);
    grdStmts->setObjectName(QStringLiteral("grdStmts"));
    grdStmts->setHorizontalHeaderLabels({QStringLiteral("Statement Title")});
    grdStmts->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdStmts->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdStmts->setSelectionMode(QAbstractItemView::SingleSelection);
    grdStmts->verticalHeader()->hide();
    grdStmts->horizontalHeader()->setStretchLastSection(true);
    grdStmts->setContextMenuPolicy(Qt::CustomContextMenu);
    btnNew = new QPushButton(QStringLiteral("Ne&w"), PanelStmts);
    btnNew->setObjectName(QStringLiteral("btnNew"));
    btnEdit = new QPushButton(QStringLiteral("&Edit"), PanelStmts);
    btnEdit->setObjectName(QStringLiteral("btnEdit"));
    btnDelete = new QPushButton(QStringLiteral("&Delete"), PanelStmts);
    btnDelete->setObjectName(QStringLiteral("btnDelete"));
    // The menu items and the three buttons call the same handlers.
    popup_ = new QMenu(this);
    popup_->addAction(QStringLiteral("New"), this, [this] { mnuNewClick(); });
    popup_->addAction(QStringLiteral("Edit"), this, [this] { mnuEditClick(); });
    popup_->addAction(QStringLiteral("Delete"), this, [this] { mnuDeleteClick(); });
    // The request position is in viewport coordinates, so it is mapped to global before the menu
    // pops up.
    connect(grdStmts, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { popup_->popup(grdStmts->viewport()->mapToGlobal(at)); });
    connect(grdStmts, &QTableWidget::cellDoubleClicked, this, [this] { btnNextClick(); });
    connect(btnNew, &QPushButton::clicked, this, [this] { mnuNewClick(); });
    connect(btnEdit, &QPushButton::clicked, this, [this] { mnuEditClick(); });
    connect(btnDelete, &QPushButton::clicked, this, [this] { mnuDeleteClick(); });
    auto* sl = new QVBoxLayout(PanelStmts);
    sl->addWidget(new QLabel(QStringLiteral("Choose a financial statement."), PanelStmts));
    auto* sr = new QHBoxLayout;
    sr->addWidget(grdStmts, 1);
    auto* sb = new QVBoxLayout;
    sb->addWidget(btnNew);
    sb->addWidget(btnEdit);
    sb->addWidget(btnDelete);
    sb->addStretch(1);
    sr->addLayout(sb);
    sl->addLayout(sr);

    // Options: placed by their design positions (the period row moves with the report).
    PanelOptions = new QWidget;
    PanelOptions->setObjectName(QStringLiteral("PanelOptions"));
    lblReportTitle = new QLabel(PanelOptions);
    lblReportTitle->setObjectName(QStringLiteral("lblReportTitle"));
    QFont tf = lblReportTitle->font();
    tf.setBold(true);
    tf.setPointSizeF(tf.pointSizeF() * 1.4);
    lblReportTitle->setFont(tf);
    lblReportTitle->setGeometry(px(20), px(12), px(300), px(24));
    lblPeriod = new QLabel(QStringLiteral("Period:"), PanelOptions);
    editGLPeriod = new QLineEdit(PanelOptions);
    editGLPeriod->setObjectName(QStringLiteral("editGLPeriod"));
    editGLPeriod->setMaxLength(2);
    editGLYear = new QLineEdit(PanelOptions);
    editGLYear->setObjectName(QStringLiteral("editGLYear"));
    editGLYear->setMaxLength(4);
    lblPeriod->setBuddy(editGLPeriod);
    // This filter sets the period text on focus-in; see eventFilter.
    editGLPeriod->installEventFilter(this);
    ui::showTwoDigitsWhileEdited(editGLYear);
    // The exit handlers run when focus leaves an edit. editGLPeriodExit throws UserError for a
    // period outside 1 to 12.
    ui::takeWhenLeft(editGLPeriod, [this] { editGLPeriodExit(); });
    ui::takeWhenLeft(editGLYear, [this] { editGLYearExit(); });
    // Three sub-account rows are stacked 30 designed pixels apart: labels start at y 84 and combos
    // at y 80.
    for (int i = 0; i < 3; ++i) {
        lblSubAccount[i] = new QLabel(QStringLiteral("Subaccount %1:").arg(i + 1), PanelOptions);
        cboSubAccount[i] = new ui::LookupCombo(PanelOptions);
        cboSubAccount[i]->setObjectName(QStringLiteral("cboSubAccount%1").arg(i + 1));
        lblSubAccount[i]->setBuddy(cboSubAccount[i]);
        lblSubAccount[i]->setGeometry(px(20), px(84 + 30 * i), px(96), px(21));
        cboSubAccount[i]->setGeometry(px(120), px(80 + 30 * i), px(160), px(23));
    }
    chkValidate = new QCheckBox(QStringLiteral("Validate"), PanelOptions);
    chkValidate->setObjectName(QStringLiteral("chkValidate"));
    chkValidate->setGeometry(px(120), px(172), px(120), px(21));

    // The order of addWidget does not matter to page(), which compares widgets rather than
    // indexes.
    pages->addWidget(PanelReports);
    pages->addWidget(PanelStmts);
    pages->addWidget(PanelOptions);

    const ui::WizardButtons buttons = ui::makeWizardButtons();
    btnBack = buttons.back;
    btnNext = buttons.next;
    btnCancel = buttons.cancel;
    // A little more room before Cancel than between Back and Next.
    buttons.row->insertSpacing(buttons.row->indexOf(btnCancel), px(8));
    ui::serveBack(btnBack, this, [this] { btnBackClick(); });
    // runReport throws UserError when no printer is defined, and the typed boxes or report
    // building can also throw. Here any such exception is shown to the user instead of leaving the
    // slot.
    connect(btnNext, &QPushButton::clicked, this, [this] {
        try {
            btnNextClick();
        } catch (const std::exception& e) {
            ui::showFailure(e);
        }
    });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* box = new QVBoxLayout(this);
    box->addWidget(pages);
    box->addLayout(buttons.row);
    setFixedSize(px(400), px(290));
}

void TfrmGLReports::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // FormShow runs on every show, so reopening the dialog always starts again on the Reports page
    // with fresh defaults.
    ui::centreOnScreen(this);
    FormShow();
}

TfrmGLReports::Page TfrmGLReports::page() const
{
    const QWidget* w = pages->currentWidget();
    // Any widget that is neither of the first two panels counts as Options.
    return w == PanelReports ? Page::Reports : (w == PanelStmts ? Page::Stmts : Page::Options);
}

void TfrmGLReports::fillSubAccounts()
{
    db::Database* db = database::currentCompany();
    for (int i = 0; i < 3; ++i) {
        ui::LookupCombo* c = cboSubAccount[i];
        // With no open company the combos are left unfilled. In runReport, a chosen key that
        // converts to 0 or less counts as no sub-account.
        if (db) ui::fillLookup(c, *db, database::lookups::subAccounts(i + 1), ui::EmptyFirst{0});
    }
}

// QVariant::toInt gives 0 when the key is empty or not a number, so "nothing chosen" reads as 0.
int TfrmGLReports::subAccountId(int i) const { return cboSubAccount[i]->chosenKey().toInt(); }
int TfrmGLReports::GetSubAccount1ID() const { return subAccountId(0); }
int TfrmGLReports::GetSubAccount2ID() const { return subAccountId(1); }
int TfrmGLReports::GetSubAccount3ID() const { return subAccountId(2); }

// The combos are filled before chooseNone, so the cleared choice applies to the fresh lists.
// refreshStatements keeps the statement that was current, if it still exists.
void TfrmGLReports::FormShow()
{
    pages->setCurrentWidget(PanelReports);
    btnBack->setEnabled(false);
    btnNext->setText(QStringLiteral("&Next >"));
    lboReports->setFocus();
    lboReports->setCurrentRow(0);
    fillSubAccounts();
    for (ui::LookupCombo* c : cboSubAccount) c->chooseNone();
    chkValidate->setChecked(true);
    refreshStatements();
    database::CompanyPeriods company;
    if (db::Database* db = database::currentCompany()) company = database::CompanyPeriods::read(*db);
    // The company's defaults stay 0 when no company is open, so the proposal then comes from
    // today's date.
    const ReportPeriod r = proposedReportPeriod(company.defaultPeriod, company.defaultYear, kt7::clock().today());
    period_ = r.period;
    year_ = r.year;
    // The texts are set from the members just assigned, so the edits and the state agree. setText
    // also clears isModified, which eventFilter checks.
    editGLPeriod->setText(QString::number(period_));
    editGLYear->setText(QString::number(year_));
}

// The current selection is read before the grid is cleared; after setRowCount(0) it would be gone.
// Rows sort by title without case, then by ID. If stmtId is not found, row 0 is selected. With no
// rows, or no company, nothing is selected.
void TfrmGLReports::refreshStatements(std::optional<int> stmtId)
{
    if (!stmtId) stmtId = selectedStmtID();
    grdStmts->setRowCount(0);
    db::Database* db = database::currentCompany();
    if (!db) return;
    db::Query q(*db);
    q.lines() << R"(SELECT "StmtID", "StmtTitle" FROM "FStmt" ORDER BY LOWER("StmtTitle"), "StmtID")";
    int row = 0, select = 0;
    for (q.open(); q.next(); ++row) {
        grdStmts->insertRow(row);
        auto* item = new QTableWidgetItem(q.asString(QStringLiteral("StmtTitle")));
        item->setData(Qt::UserRole, q.asInteger(QStringLiteral("StmtID")));
        grdStmts->setItem(row, 0, item);
        if (stmtId && *stmtId == q.asInteger(QStringLiteral("StmtID"))) select = row;
    }
    // select stays 0 when the wanted ID was absent.
    if (row > 0) grdStmts->selectRow(select);
}

std::optional<int> TfrmGLReports::selectedStmtID() const
{
    const int row = grdStmts->currentRow();
    if (row < 0 || !grdStmts->item(row, 0)) return std::nullopt;
    return grdStmts->item(row, 0)->data(Qt::UserRole).toInt();
}

// Statement-only controls are hidden and also disabled for the other reports. For statements the
// period row sits at y 48, above the sub-accounts; for the other two reports it moves to y 72,
// nearer the centre of the page.
void TfrmGLReports::showOptions(bool statement)
{
    const double s = shell::ScaleFactor();
    auto px = [s](int designed) { return ui::scaled(designed, s); };
    pages->setCurrentWidget(PanelOptions);
    for (int i = 0; i < 3; ++i) {
        lblSubAccount[i]->setVisible(statement);
        cboSubAccount[i]->setVisible(statement);
        cboSubAccount[i]->setEnabled(statement);
    }
    chkValidate->setVisible(statement);
    chkValidate->setEnabled(statement);
    if (statement) {
        lblPeriod->setGeometry(px(20), px(52), px(96), px(21));
        editGLPeriod->setGeometry(px(120), px(48), px(25), px(23));
        editGLYear->setGeometry(px(147), px(48), px(40), px(23));
    } else {
        lblPeriod->setGeometry(px(76), px(76), px(46), px(21));
        editGLPeriod->setGeometry(px(124), px(72), px(25), px(23));
        editGLYear->setGeometry(px(151), px(72), px(40), px(23));
    }
    editGLPeriod->setFocus();
    // Next turns into Preview here; btnBackClick sets it back to "&Next >".
    btnNext->setText(QStringLiteral("&Preview"));
}

void TfrmGLReports::btnNextClick()
{
    switch (page()) {
    case Page::Reports:
        btnBack->setEnabled(true);
        // Row 2 is "Financial Statements", following the addItems order; only it passes through
        // the Stmts page.
        if (lboReports->currentRow() == 2) {
            pages->setCurrentWidget(PanelStmts);
            grdStmts->setFocus();
        } else {
            showOptions(false);
            lblReportTitle->setText(lboReports->currentItem()->text());
        }
        return;
    case Page::Stmts: {
        const int row = grdStmts->currentRow();
        // With no statement selected, Next does nothing and the page stays.
        if (row < 0 || !grdStmts->item(row, 0)) return;
        showOptions(true);
        lblReportTitle->setText(grdStmts->item(row, 0)->text());
        return;
    }
    case Page::Options: runReport(); return;
    }
}

void TfrmGLReports::runReport()
{
    // The printer check comes first, so nothing is taken or built without a printer.
    if (!shell::printerDefined()) throw UserError(shell::noPrinterMessage());
    // Commits text typed into a box that was not yet left. A bad period therefore throws here,
    // before any report is built.
    ui::takeTypedBoxes(this);
    for (ui::LookupCombo* c : cboSubAccount) c->hidePopup(); // an open list keeps its choice
    db::Database& db = database::company();
    const int report = lboReports->currentRow();
    std::unique_ptr<report::Report> built;
    // The report index follows the list rows: 0 General Ledger, 1 Trial Balance, anything else
    // Financial Statements.
    if (report == 0) {
        // Only when GLHist has no rows, the user is offered to post JVs first. Yes opens the JVs
        // window, starts posting if it has JVs, and runs no report. No goes on and builds the
        // report anyway.
        if (TrptGeneralLedger::historyEmpty(db)
            && ui::messageBox(QStringLiteral("This report shows data from posted JVs (Journal Vouchers).\nWould you like to post "
                                             "some JVs before running this report?"),
                              ui::appTitle(), ui::Yes | ui::No, ui::Icon::Question)
                   == ui::Yes) {
            QWidget* list = shell::openModuleWindow(QStringLiteral("JVs"), QStringLiteral("JVs"), QStringLiteral("frmJVs"));
            if (auto* jvs = qobject_cast<TfrmJVs*>(list); jvs && jvs->tblJV && !jvs->tblJV->isEmpty()) jvs->mnuPostClick();
            return;
        }
        ui::BusyCursor busy;
        // The constructor takes the period before the year.
        built = std::make_unique<TrptGeneralLedger>(db, period_, year_);
    } else if (report == 1) {
        ui::BusyCursor busy;
        built = std::make_unique<TrptTrialBalance>(db, period_, year_);
    } else {
        const std::optional<int> stmtId = selectedStmtID();
        if (!stmtId) return;
        // check is parented to this dialog. A valid statement closes it unseen. Otherwise it is
        // shown modally, and the report is built only when the user accepts.
        if (chkValidate->isChecked()) {
            auto* check = new TfrmFStmtValidation(db, this);
            {
                ui::BusyCursor busy;
                check->ReportStmtID = *stmtId;
                check->ValidateStatement();
            }
            if (check->StatementValid) {
                check->close();
            } else {
                check->adjustSize();
                ui::centreOver(check, this);
                if (check->exec() != QDialog::Accepted) return;
            }
        }
        // A statement whose layout cannot be loaded ends the run silently.
        const std::optional<FStmtLayout> layout = FStmtLayout::load(db, *stmtId);
        if (!layout) return;
        FStmtReportOptions o;
        o.stmtId = *stmtId;
        o.period = period_;
        o.year = year_;
        o.subAccount1Id = GetSubAccount1ID();
        o.subAccount2Id = GetSubAccount2ID();
        o.subAccount3Id = GetSubAccount3ID();
        o.columnFormat = layout->columnFormat;
        QStringList names;
        // Only combos with a key above 0 add their text, joined by " - ": two chosen sub-accounts
        // "A" and "B" give "A - B".
        for (ui::LookupCombo* c : cboSubAccount)
            if (c->chosenKey().toInt() > 0) names << c->currentText();
        ui::BusyCursor busy;
        built = std::make_unique<TrptFinancialStmt>(db, o, layout->title, names.join(QStringLiteral(" - ")));
    }
    // Back runs before the preview, so the wizard returns to the statement grid, or to the report
    // list, with Next restored.
    btnBackClick();
    shell::TfrmPreview::preview(std::move(built));
}

void TfrmGLReports::btnBackClick()
{
    if (page() == Page::Options) {
        btnNext->setText(QStringLiteral("&Next >"));
        // From Options, a statement returns to the Stmts page with Back still enabled. Every other
        // case falls through to the Reports page and disables Back.
        if (lboReports->currentRow() == 2) {
            pages->setCurrentWidget(PanelStmts);
            grdStmts->setFocus();
            return;
        }
    }
    pages->setCurrentWidget(PanelReports);
    lboReports->setFocus();
    btnBack->setEnabled(false);
}

// The editor is modeless, and the grid is not refilled here.
void TfrmGLReports::mnuNewClick()
{
    grdStmts->setFocus();
    ui::BusyCursor busy;
    auto* editor = new TfrmFinancialStmt(database::company(), std::nullopt);
    editor->show();
}

void TfrmGLReports::mnuEditClick()
{
    const std::optional<int> id = selectedStmtID();
    // Edit with no statement selected behaves as New.
    if (!id) {
        mnuNewClick();
        return;
    }
    ui::BusyCursor busy;
    auto* editor = new TfrmFinancialStmt(database::company(), id);
    editor->show();
}

void TfrmGLReports::mnuDeleteClick()
{
    const std::optional<int> id = selectedStmtID();
    if (!id) return;
    // The title is read before deletion, while the row still exists.
    const QString title = grdStmts->item(grdStmts->currentRow(), 0)->text();
    if (ui::messageDlg(QStringLiteral("Delete statement '") + title + QStringLiteral("'?"), ui::DlgType::Confirmation, ui::OK | ui::Cancel)
        != ui::OK)
        return;
    {
        ui::BusyCursor busy;
        db::Database& db = database::company();
        shell::runEdit(QStringLiteral("tblFStmt"), [&] { deleteStatement(db, *id); });
    }
    // The row is kept before refreshing. refreshStatements looks for the deleted ID, does not find
    // it and selects row 0; the next line then reselects the old position, clamped. Deleting row 4
    // of 5 selects the new row 3.
    const int row = grdStmts->currentRow();
    refreshStatements();
    if (grdStmts->rowCount() > 0) grdStmts->selectRow(std::min(row, grdStmts->rowCount() - 1));
}

void TfrmGLReports::editGLPeriodExit()
{
    // Text that is no number counts as 0 (and is refused as such).
    const std::optional<int> p = periodFromText(editGLPeriod->text());
    // Empty or non-numeric text reaches here as 0 and is refused with the range message.
    if (!p) throw UserError(periodRangeMessage());
    period_ = *p;
    // Normalises the text: " 07" becomes "7".
    editGLPeriod->setText(QString::number(period_));
}

void TfrmGLReports::editGLYearExit()
{
    // yearOfBox reads the box's text as a year, and the text is rewritten as the full number.
    year_ = ui::yearOfBox(editGLYear);
    editGLYear->setText(QString::number(year_));
}

bool TfrmGLReports::eventFilter(QObject* watched, QEvent* event)
{
    // Entering the period untyped shows the report's period, selected; a
    // typed text, refused or not yet taken, stays as typed.
    if (watched == editGLPeriod && event->type() == QEvent::FocusIn && !editGLPeriod->isModified()) {
        // isModified is false when the text has not been typed since the last setText, so only
        // untouched text is replaced.
        editGLPeriod->setText(QString::number(period_));
        editGLPeriod->selectAll();
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace kt7::ledger

/*
 * Builds the two-page Inventory Reports wizard and carries a choice from the list through to a
 * preview. The first page lists each report by its listName in InvReport order, so the list row is
 * the report's number. Next swaps to the options page, which shows only the period, warehouse and
 * type rows the chosen report reads. A second Next, now labelled Preview, takes the typed boxes,
 * gathers the options and a selection caption, and previews. The period and year live in period_
 * and year_, reset from the default GL period on every show and updated from the edits when they
 * are left.
 */
#include "inventory/InvReportsForm.h"
#include "database/LookupSources.h"

#include "database/CompanyDatabase.h"
#include "database/FiscalPeriod.h"
#include "inventory/InvReports.h"
#include "platform/system/Error.h"
#include "platform/ui/Application.h"
#include "platform/ui/Placement.h"
#include "platform/ui/TwoDigitYear.h"
#include "platform/ui/TypedBoxes.h"
#include "platform/ui/WindowRegistry.h"
#include "shell/MainServices.h"

#include <QComboBox>
#include <QEvent>
#include "platform/ui/ReportWizard.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace kt7::inventory {

TfrmInvReports::TfrmInvReports(QWidget* parent) : QDialog(parent)
{
    ui::registerWindow(this, QStringLiteral("frmInvReports"));
    setWindowTitle(QStringLiteral("Inventory Reports"));
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    auto* root = new QVBoxLayout(this);

    PanelReports = new QWidget;
    PanelReports->setObjectName(QStringLiteral("PanelReports"));
    auto* reports = new QVBoxLayout(PanelReports);
    reports->setContentsMargins(0, 0, 0, 0);
    auto* heading = new QHBoxLayout;
    heading->addWidget(ui::makeReportsPicture());
    auto* choose = new QLabel(QStringLiteral("Choose a report."));
    heading->addWidget(choose, 1);
    reports->addLayout(heading);
    lboReports = new QListWidget;
    lboReports->setObjectName(QStringLiteral("lboReports"));
    choose->setBuddy(lboReports);
    // Filled in enum order, so currentRow converts directly to an InvReport in chosen().
    for (int i = 0; i < kInvReportCount; ++i) lboReports->addItem(invReportInfo(InvReport(i)).listName);
    // Wide enough for a long report name plus room for the frame and scroll bar.
    lboReports->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("Perpetual by Type /Item /Warehouse")) + 40);
    // Tall enough to show every report without scrolling.
    lboReports->setMinimumHeight(lboReports->sizeHintForRow(0) * kInvReportCount + 8);
    reports->addWidget(lboReports);
    root->addWidget(PanelReports);

    PanelOptions = new QWidget;
    PanelOptions->setObjectName(QStringLiteral("PanelOptions"));
    auto* options = new QVBoxLayout(PanelOptions);
    options->setContentsMargins(0, 0, 0, 0);
    lblReportTitle = new QLabel;
    lblReportTitle->setObjectName(QStringLiteral("lblReportTitle"));
    options->addWidget(lblReportTitle);
    // Makes a labelled row holding one or two boxes and returns the row widget, so btnNextClick
    // can hide it for reports that do not read it.
    auto row = [&](const QString& label, QWidget* a, QWidget* b = nullptr) {
        auto* w = new QWidget;
        auto* h = new QHBoxLayout(w);
        h->setContentsMargins(0, 0, 0, 0);
        auto* l = new QLabel(label);
        // A shared minimum label width lines up the boxes of every row.
        l->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("Item Type:")) + 12);
        l->setBuddy(a);
        h->addWidget(l);
        h->addWidget(a);
        if (b) h->addWidget(b);
        h->addStretch();
        options->addWidget(w);
        return w;
    };
    editGLPeriod = new QLineEdit;
    editGLPeriod->setObjectName(QStringLiteral("editGLPeriod"));
    editGLPeriod->setMaxLength(2);
    editGLPeriod->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("000")) + 12);
    editGLYear = new QLineEdit;
    editGLYear->setObjectName(QStringLiteral("editGLYear"));
    editGLYear->setMaxLength(4);
    editGLYear->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 12);
    ui::showTwoDigitsWhileEdited(editGLYear);
    periodRow_ = row(QStringLiteral("Period:"), editGLPeriod, editGLYear);
    cboWarehouse = new ui::LookupCombo;
    cboWarehouse->setObjectName(QStringLiteral("cboWarehouse"));
    cboWarehouse->setMinimumContentsLength(22);
    warehouseRow_ = row(QStringLiteral("Warehouse:"), cboWarehouse);
    cboItemType = new ui::LookupCombo;
    cboItemType->setObjectName(QStringLiteral("cboItemType"));
    cboItemType->setMinimumContentsLength(22);
    typeRow_ = row(QStringLiteral("Item Type:"), cboItemType);
    options->addStretch();
    root->addWidget(PanelOptions);
    // The wizard opens on the report list; the options page is shown only by Next.
    PanelOptions->hide();

    const ui::WizardButtons buttons = ui::makeWizardButtons();
    btnBack = buttons.back;
    btnNext = buttons.next;
    btnCancel = buttons.cancel;
    root->addLayout(buttons.row);
    ui::serveBack(btnBack, this, [this] { btnBackClick(); });
    // Next and a double-click go through run, so a thrown error such as the missing-printer
    // UserError is shown instead of escaping the slot.
    connect(btnNext, &QPushButton::clicked, this, [this] { run([this] { btnNextClick(); }); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { close(); });
    connect(lboReports, &QListWidget::itemDoubleClicked, this, [this] { run([this] { btnNextClick(); }); });
    // Watches the period edit for focus-in; see eventFilter.
    editGLPeriod->installEventFilter(this);
    // The period and year are read when left and by Preview.
    ui::takeWhenLeft(editGLPeriod, [this] { ValidatePeriodEdit(); });
    ui::takeWhenLeft(editGLYear, [this] { ValidateYearEdit(); });
    fillLists();
    FormShow();
}

// Reuses the registered window if one exists, so there is a single wizard.
TfrmInvReports* TfrmInvReports::instance()
{
    if (auto* w = ui::findWindow<TfrmInvReports>(QStringLiteral("frmInvReports"))) return w;
    return new TfrmInvReports;
}

// Catches std::exception from a command and shows it; other exception types are not caught here.
void TfrmInvReports::run(const std::function<void()>& f)
{
    try {
        f();
    } catch (const std::exception& e) {
        ui::showFailure(e);
    }
}

void TfrmInvReports::fillLists()
{
    db::Database& db = database::company();
    ui::fillLookup(cboWarehouse, db, database::lookups::warehouses(), ui::EmptyFirst{});
    ui::fillLookup(cboItemType, db, database::lookups::itemTypes(), ui::EmptyFirst{});
}

int TfrmInvReports::GetWarehouseID() const { return cboWarehouse->chosenKey().toInt(); }
int TfrmInvReports::GetItemTypeID() const { return cboItemType->chosenKey().toInt(); }
// With no current row (-1) the first report is chosen, and anything past the end becomes the last
// one.
InvReport TfrmInvReports::chosen() const { return InvReport(std::clamp(lboReports->currentRow(), 0, kInvReportCount - 1)); }

// Filters the report does not read are forced to 0, so a choice left in a hidden combo never
// reaches the report; the period and year are always passed.
InvReportOptions TfrmInvReports::options() const
{
    const InvReportInfo& info = invReportInfo(chosen());
    InvReportOptions o;
    o.warehouseId = info.warehouse ? GetWarehouseID() : 0;
    o.itemTypeId = info.itemType ? GetItemTypeID() : 0;
    o.period = period_;
    o.year = year_;
    return o;
}

// For example, with both chosen it gives "Warehouse: Main     Type: Parts", the two parts joined
// by five spaces; with neither chosen it is empty.
QString TfrmInvReports::selection() const
{
    const InvReportOptions o = options();
    QString s;
    if (o.warehouseId > 0) s = QStringLiteral("Warehouse: ") + cboWarehouse->currentText();
    if (o.itemTypeId > 0) s += (s.isEmpty() ? QString() : QStringLiteral("     ")) + QStringLiteral("Type: ") + cboItemType->currentText();
    return s;
}

// Each showing restarts the wizard: lists refilled, default GL period, no warehouse or type, the
// list page, and the first report selected.
void TfrmInvReports::FormShow()
{
    fillLists();
    const database::GLPeriod p = database::defaultGLPeriod();
    period_ = p.period;
    year_ = p.year;
    editGLPeriod->setText(QString::number(period_));
    editGLYear->setText(QString::number(year_));
    cboWarehouse->chooseNone();
    cboItemType->chooseNone();
    btnBackClick();
    lboReports->setCurrentRow(0);
}

// Runs FormShow on every show, so the choices from an earlier showing are not kept.
void TfrmInvReports::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TfrmInvReports::btnBackClick()
{
    PanelOptions->hide();
    PanelReports->show();
    btnNext->setText(QStringLiteral("&Next >"));
    btnBack->setEnabled(false);
    lboReports->setFocus();
    adjustSize();
}

// Acts in two steps: from the list page it opens the options page; from the options page it
// previews.
void TfrmInvReports::btnNextClick()
{
    if (PanelReports->isVisible()) {
        const InvReportInfo& info = invReportInfo(chosen());
        PanelReports->hide();
        // A row the report does not read is hidden, and its boxes are not taken.
        periodRow_->setVisible(info.period);
        periodRow_->setEnabled(info.period);
        warehouseRow_->setVisible(info.warehouse);
        typeRow_->setVisible(info.itemType);
        lblReportTitle->setText(info.listName);
        PanelOptions->show();
        btnBack->setEnabled(true);
        btnNext->setText(QStringLiteral("&Preview"));
        // Focus goes to the first visible box, or to Preview when the report reads no options.
        if (info.period) editGLPeriod->setFocus();
        else if (info.warehouse) cboWarehouse->setFocus();
        else if (info.itemType) cboItemType->setFocus();
        else btnNext->setFocus();
        adjustSize();
        return;
    }
    // Throws a UserError, which run shows, before any box is read.
    if (!shell::printerDefined()) throw UserError(shell::noPrinterMessage());
    // Reads any box that was typed into but not left, so options() copies the current period and
    // year.
    ui::takeTypedBoxes(this);
    const InvReport r = chosen();
    const InvReportOptions o = options();
    const QString s = selection();
    // The wizard is put back on its list page before the preview is opened.
    btnBackClick();
    previewInvReport(database::company(), r, o, s);
}

void TfrmInvReports::ValidatePeriodEdit()
{
    period_ = parseReportPeriod(editGLPeriod->text());
    // Writes the parsed value back, so the edit shows what period_ now holds.
    editGLPeriod->setText(QString::number(period_));
}

void TfrmInvReports::ValidateYearEdit()
{
    year_ = ui::yearOfBox(editGLYear);
    editGLYear->setText(QString::number(year_));
}

bool TfrmInvReports::eventFilter(QObject* watched, QEvent* event)
{
    // Entering the period untyped shows the report's period, selected; a
    // typed text, refused or not yet taken, stays as typed.
    if (event->type() == QEvent::FocusIn) {
        // QLineEdit::setText clears the modified flag, so after ValidatePeriodEdit writes back,
        // the next focus-in refreshes and selects the text again.
        if (watched == editGLPeriod && !editGLPeriod->isModified()) {
            editGLPeriod->setText(QString::number(period_));
            editGLPeriod->selectAll();
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace kt7::inventory

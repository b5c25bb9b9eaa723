/*
 * Builds the AP reports wizard and the factory that turns a report kind into its report. The
 * constructor adds the option rows to page 2. FormShow, run on each show, returns to page 1,
 * refills the currency and vendor lists and resets the as-of date and the default fiscal period.
 * showRows shows only the rows the chosen kind uses, and preview gathers options(), builds through
 * buildAPReport and hands the result to the shell's preview.
 */
#include "payables/APReportsForm.h"
#include "database/LookupSources.h"

#include "database/CompanyDatabase.h"
#include "database/FiscalPeriod.h"
#include "payables/APReports.h"
#include "platform/db/Query.h"
#include "platform/system/Clock.h"
#include "platform/system/Error.h"
#include "platform/ui/Application.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/ReportWizard.h"
#include "platform/ui/TwoDigitYear.h"
#include "platform/ui/TypedBoxes.h"
#include "platform/ui/WindowRegistry.h"
#include "shell/ReportSetup.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace kt7::payables {

std::unique_ptr<report::Report> buildAPReport(db::Database& db, APReportKind kind, const APReportOptions& o)
{
    switch (kind) {
    case APReportKind::OpenPayables: return std::make_unique<TrptOpenPayables>(db, o);
    case APReportKind::AgedPayables: return std::make_unique<TrptAgedPayables>(db, o);
    case APReportKind::AgedPayablesSummary: return std::make_unique<TrptAgedPayablesSummary>(db, o);
    case APReportKind::APHistory: return std::make_unique<TrptAPHistory>(db, o);
    }
    // Reached only for a value outside the four enumerators.
    return nullptr;
}

namespace {

int comboValue(const ui::LookupCombo* c)
{
    const QVariant v = c->chosenKey();
    // An invalid or null key gives -1, so callers can tell no choice from a key of 0.
    return v.isValid() && !v.isNull() ? v.toInt() : -1;
}

} // namespace

TfrmAPReports::TfrmAPReports(QWidget* parent)
    : ui::ReportWizard(QStringLiteral("frmAPReports"), QStringLiteral("AP Reports"),
                       {QStringLiteral("Open Payables"), QStringLiteral("Aged Payables"), QStringLiteral("Aged Payables Summary"),
                        QStringLiteral("AP History")},
                       3, parent)
{
    QGridLayout* p2 = optionsGrid();
    auto* lblPeriod = new QLabel(QStringLiteral("Period:"));
    QHBoxLayout* periodBox = createPeriodEdits();
    p2->addWidget(lblPeriod, 1, 0);
    p2->addLayout(periodBox, 1, 1);
    auto* lblAsOf = new QLabel(QStringLiteral("As of:"));
    p2->addWidget(lblAsOf, 2, 0);
    p2->addWidget(editAsOfDate, 2, 1);
    p2->addWidget(new QLabel(QStringLiteral("Currency:")), 3, 0);
    cboCurrency = new ui::LookupCombo;
    cboCurrency->setObjectName(QStringLiteral("cboCurrency"));
    cboCurrency->setMinimumWidth(220);
    p2->addWidget(cboCurrency, 3, 1);
    p2->addWidget(new QLabel(QStringLiteral("Vendor:")), 4, 0);
    cboVendor = new ui::LookupCombo;
    cboVendor->setObjectName(QStringLiteral("cboVendor"));
    p2->addWidget(cboVendor, 4, 1);
    p2->setColumnStretch(1, 1);
    // These lists let showRows hide and show whole rows at once; currency and vendor stay visible
    // for every kind.
    periodRow_ = {lblPeriod, editGLPeriod, editGLYear};
    asOfRow_ = {lblAsOf, editAsOfDate};
    // The history's period and year are read when left and by Preview.
    ui::takeWhenLeft(editGLPeriod, [this] { ValidatePeriodEdit(); });
    ui::takeWhenLeft(editGLYear, [this] { ValidateYearEdit(); });

    finishPages();
}

TfrmAPReports::~TfrmAPReports() = default;

void TfrmAPReports::showEvent(QShowEvent* event)
{
    FormShow(); // the first page shown, then centred at the size it has
    ui::ReportWizard::showEvent(event);
}

void TfrmAPReports::FormShow()
{
    db::Database& db = database::company();
    showFirstPage();
    ui::fillLookup(cboCurrency, db, database::lookups::currencies(), ui::EmptyFirst{});
    ui::fillLookup(cboVendor, db, database::lookups::vendors(), ui::EmptyFirst{});
    resetAsOfDate();
    // Both the members and the edits are set, since options() copies period_ and year_, not the
    // edit text.
    const database::GLPeriod p = database::defaultGLPeriod(database::CompanyPeriods::read(db), kt7::clock().today());
    period_ = p.period;
    year_ = p.year;
    editGLPeriod->setText(QString::number(period_));
    editGLYear->setText(QString::number(year_));
}

APReportKind TfrmAPReports::kind() const { return APReportKind(reportRow()); }

void TfrmAPReports::showRows()
{
    const APReportKind k = kind();
    for (QWidget* w : periodRow_) {
        // Hidden rows are disabled too, so no hidden edit keeps focus or input.
        w->setVisible(k == APReportKind::APHistory);
        w->setEnabled(k == APReportKind::APHistory);
    }
    const bool aged = k == APReportKind::AgedPayables || k == APReportKind::AgedPayablesSummary;
    for (QWidget* w : asOfRow_) {
        w->setVisible(aged);
        w->setEnabled(aged);
    }
    // Focus goes to the first visible option the chosen kind uses.
    if (k == APReportKind::OpenPayables) cboCurrency->setFocus();
    else if (aged) editAsOfDate->setFocus();
    else editGLPeriod->setFocus();
}

void TfrmAPReports::ValidatePeriodEdit()
{
    period_ = ui::parseReportPeriod(editGLPeriod->text());
    editGLPeriod->setText(QString::number(period_));
}

void TfrmAPReports::ValidateYearEdit()
{
    year_ = ui::yearOfBox(editGLYear);
    editGLYear->setText(QString::number(year_));
}

// No choice (-1) is reported as 0.
int TfrmAPReports::GetCurrencyID() const { return std::max(0, comboValue(cboCurrency)); }
int TfrmAPReports::GetVendorID() const { return std::max(0, comboValue(cboVendor)); }

APReportOptions TfrmAPReports::options()
{
    // Taken first, so a period or year typed and not yet left updates period_ and year_ before
    // they are copied.
    ui::takeTypedBoxes(this);
    APReportOptions o;
    // Only a real choice sets the optional; leaving it empty selects all currencies or vendors.
    if (comboValue(cboCurrency) >= 0) o.currencyId = comboValue(cboCurrency);
    if (comboValue(cboVendor) >= 0) o.vendorId = comboValue(cboVendor);
    o.asOf = readAsOf();
    o.period = period_;
    o.year = year_;
    return o;
}

void TfrmAPReports::preview()
{
    const APReportOptions o = options();
    const APReportKind k = kind();
    db::Database& db = database::company();
    // The options and kind are read before the builder runs; the wizard goes back to page 1 inside
    // the builder, before the preview appears.
    shell::previewReport([&] {
        auto r = buildAPReport(db, k, o);
        btnBackClick(); // back on page 1 by the time the preview shows
        return r;
    });
}

} // namespace kt7::payables

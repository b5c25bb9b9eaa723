#include "payables/APReportsForm.h"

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
#include "platform/ui/WindowRegistry.h"
#include "shell/ReportSetup.h"

#include <QComboBox>
#include <QEvent>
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
    return nullptr;
}

namespace {

int comboValue(const QComboBox* c)
{
    const QVariant v = c->currentData();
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
    cboCurrency = new QComboBox;
    cboCurrency->setObjectName(QStringLiteral("cboCurrency"));
    cboCurrency->setMinimumWidth(220);
    p2->addWidget(cboCurrency, 3, 1);
    p2->addWidget(new QLabel(QStringLiteral("Vendor:")), 4, 0);
    cboVendor = new QComboBox;
    cboVendor->setObjectName(QStringLiteral("cboVendor"));
    p2->addWidget(cboVendor, 4, 1);
    p2->setColumnStretch(1, 1);
    periodRow_ = {lblPeriod, editGLPeriod, editGLYear};
    asOfRow_ = {lblAsOf, editAsOfDate};
    editGLPeriod->installEventFilter(this);
    editGLYear->installEventFilter(this);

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
    ui::fillIdNameCombo(cboCurrency, db,
                        QStringLiteral(R"(SELECT "CurrencyID", "CurrencyName" FROM "Currency" ORDER BY "CurrencyName", "CurrencyID")"));
    ui::fillIdNameCombo(cboVendor, db,
                        QStringLiteral(R"(SELECT "VendorID", "VendorName" FROM "Vendor" ORDER BY "VendorName", "VendorNo", "VendorID")"));
    resetAsOfDate();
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
        w->setVisible(k == APReportKind::APHistory);
        w->setEnabled(k == APReportKind::APHistory);
    }
    const bool aged = k == APReportKind::AgedPayables || k == APReportKind::AgedPayablesSummary;
    for (QWidget* w : asOfRow_) {
        w->setVisible(aged);
        w->setEnabled(aged);
    }
    if (k == APReportKind::OpenPayables) cboCurrency->setFocus();
    else if (aged) editAsOfDate->setFocus();
    else editGLPeriod->setFocus();
}

void TfrmAPReports::ValidatePeriodEdit()
{
    bool ok = false;
    const int p = editGLPeriod->text().trimmed().toInt(&ok);
    if (!ok || p < 1 || p > 12) {
        if (!ok) editGLPeriod->setText(QStringLiteral("0"));
        editGLPeriod->setFocus();
        editGLPeriod->selectAll();
        throw UserError(QStringLiteral("Period must be between 1 and 12"));
    }
    period_ = p;
}

void TfrmAPReports::ValidateYearEdit()
{
    const QString t = editGLYear->text().trimmed();
    if (t.size() == 4 && t == QString::number(year_)) return; // untouched
    bool ok = false;
    const int y = t.toInt(&ok);
    if (!ok || y < 0 || y > 99) {
        if (!ok) editGLYear->setText(QStringLiteral("0"));
        editGLYear->setFocus();
        editGLYear->selectAll();
        throw UserError(QStringLiteral("Period invalid...\nEnter year as 2 digits"));
    }
    year_ = ui::windowedYear(y);
    editGLYear->setText(QString::number(year_));
}

int TfrmAPReports::GetCurrencyID() const { return std::max(0, comboValue(cboCurrency)); }
int TfrmAPReports::GetVendorID() const { return std::max(0, comboValue(cboVendor)); }

APReportOptions TfrmAPReports::options()
{
    if (kind() == APReportKind::APHistory) {
        ValidatePeriodEdit();
        ValidateYearEdit();
    }
    APReportOptions o;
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
    shell::previewReport([&] {
        auto r = buildAPReport(db, k, o);
        btnBackClick(); // back on page 1 by the time the preview shows
        return r;
    });
}

bool TfrmAPReports::eventFilter(QObject* watched, QEvent* event)
{
    // Leaving the period or year edit reads it.
    if (event->type() == QEvent::FocusOut && PanelOptions->isVisible() && isVisible()) {
        try {
            if (watched == editGLPeriod && editGLPeriod->isEnabled() && !btnCancel->hasFocus() && !btnBack->hasFocus())
                ValidatePeriodEdit();
            if (watched == editGLYear && editGLYear->isEnabled() && !btnCancel->hasFocus() && !btnBack->hasFocus()) ValidateYearEdit();
        } catch (const std::exception& e) {
            ui::showFailure(e);
        }
    }
    return ui::ReportWizard::eventFilter(watched, event);
}

} // namespace kt7::payables

/*
 * Implements the AR reports wizard. Page one picks one of four reports. Page two shows either the
 * aging options (as-of date, Min Owing, Min Days Old) or the history options (period and year, or
 * a date range), with currency and customer shared by both. Typed boxes are parsed and
 * range-checked when they are left; the results are stored in minOwing_, minDaysOld_, period_ and
 * year_, and bad input throws UserError. options() and historyOptions() first take any box not yet
 * read and then collect these members, and preview builds the chosen report with caption lines
 * naming the selection.
 */
#include "receivables/ARReportsForm.h"
#include "database/LookupSources.h"

#include "database/CompanyDatabase.h"
#include "platform/db/Query.h"
#include "platform/report/Format.h"
#include "platform/system/Clock.h"
#include "platform/system/Error.h"
#include "platform/ui/Application.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/Placement.h"
#include "platform/ui/ReportWizard.h"
#include "platform/ui/TwoDigitYear.h"
#include "platform/ui/TypedBoxes.h"
#include "platform/ui/WindowRegistry.h"
#include "shell/ReportSetup.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

namespace kt7::receivables {

namespace {

const QString MoneyFormat = QStringLiteral("#,###,##0.00#;(#,###,##0.00#)");
// The upper bound for Min Owing: 100,000.00, held as 10,000,000 cents.
constexpr Money MaxMinOwing = Money::fromCents(100000 * 100LL);

} // namespace

ui::TypedNumber<Money> minOwingFromText(const QString& text)
{
    ui::TypedNumber<Money> m = ui::readAmount(
        text, {.caption = QStringLiteral("Min Owing"), .kind = ui::NumberKind::Amount, .negatives = ui::NegativeShown::Parentheses});
    // A box read without error but without a value (an empty box) counts as zero.
    if (m.ok() && !m.value) m.value = Money();
    // A parsed value below zero, for example "(5.00)" in parentheses, or above 100,000.00 loses
    // its value and gets the range message, so ok() then fails.
    if (m.value && (*m.value < Money() || *m.value > MaxMinOwing)) {
        m.value.reset();
        m.error = minOwingRangeMessage();
    }
    return m;
}

ui::TypedNumber<int> minDaysOldFromText(const QString& text)
{
    ui::TypedNumber<int> d = ui::readWholeNumber(
        text, {.caption = QStringLiteral("Min Days Old"), .kind = ui::NumberKind::WholeNumber, .minimum = 0.0, .maximum = 100.0});
    // The 0 to 100 range is checked by readWholeNumber; an empty box counts as 0.
    if (d.ok() && !d.value) d.value = 0;
    return d;
}

QString minOwingRangeMessage()
{
    return QStringLiteral("Min Owing must be between 0 and ") + report::formatFloat(QStringLiteral("#,###,##0.00#"), MaxMinOwing);
}

QString minDaysOldRangeMessage() { return QStringLiteral("Min Days Old must be between 0 and 100"); }

std::optional<int> historyPeriodFromText(const QString& text)
{
    const QString t = text.trimmed();
    // An empty box means no period (0) rather than an error. " 7 " gives 7, while "13" or "abc"
    // gives nullopt.
    if (t.isEmpty()) return 0;
    bool ok = false;
    const int n = t.toInt(&ok);
    return ok && n >= 1 && n <= 12 ? std::optional<int>(n) : std::nullopt;
}

QString historyPeriodMessage() { return QStringLiteral("Period must be between 1 and 12 if selected"); }

QString historySelection(const QString& currencyName, const QString& customerName)
{
    QString s;
    // Each part begins with five spaces: a currency name with no customer gives "     Currency: "
    // followed by the name, and an empty name adds nothing.
    if (!currencyName.isEmpty()) s += QStringLiteral("     Currency: ") + currencyName;
    if (!customerName.isEmpty()) s += QStringLiteral("     Customer: ") + customerName;
    return s;
}

AgingCaptions agingCaptions(const QString& currencyName, const QString& customerName, Money minOwing, int minDaysOld)
{
    AgingCaptions c;
    if (!currencyName.isEmpty()) c.selection += QStringLiteral("     Currency: ") + currencyName;
    if (!customerName.isEmpty()) c.selection += QStringLiteral("     Customer: ") + customerName;
    // Zero limits are left out of the second line. Min Owing 250 and Min Days Old 30 give "
    // Min Owing: 250.00     Min Days Old: 30".
    if (minOwing > Money()) c.selection2 += QStringLiteral("     Min Owing: ") + report::formatFloat(MoneyFormat, minOwing);
    if (minDaysOld > 0) c.selection2 += QStringLiteral("     Min Days Old: ") + QString::number(minDaysOld);
    return c;
}

std::unique_ptr<report::Report> buildARReport(db::Database& db, ARReportKind kind, const AgingOptions& o, const AgingCaptions& c)
{
    switch (kind) {
    case ARReportKind::AgedReceivables: return std::make_unique<TrptAgedTrialBalance>(db, o, c);
    case ARReportKind::AgedReceivablesSummary: return std::make_unique<TrptAgedReceivablesSummary>(db, o, c);
    // Statements take no caption lines.
    case ARReportKind::ARStatements: return std::make_unique<TrptARStatements>(db, o);
    // AR History returns nullptr here; preview builds its report separately from ARHistoryOptions.
    case ARReportKind::ARHistory: break; // over its own options
    }
    return nullptr;
}

TfrmARReports::TfrmARReports(QWidget* parent)
    : ui::ReportWizard(QStringLiteral("frmARReports"), QStringLiteral("AR Reports"),
                       {QStringLiteral("Aged Receivables"), QStringLiteral("Aged Receivables Summary"), QStringLiteral("AR History"),
                        QStringLiteral("AR Statements")},
                       2, parent)
{
    QGridLayout* p2 = optionsGrid();
    auto addRow = [p2](int row, const QString& caption, QWidget* w) {
        auto* l = new QLabel(caption);
        l->setBuddy(w);
        p2->addWidget(l, row, 0);
        p2->addWidget(w, row, 1);
        return l;
    };
    editAsOfDate->setFixedWidth(110);
    // Each label and its box go into agingRows_, so showRows hides and disables them together.
    agingRows_ << addRow(1, QStringLiteral("&As of:"), editAsOfDate) << editAsOfDate;
    editMinOwing = new QLineEdit;
    editMinOwing->setObjectName(QStringLiteral("editMinOwing"));
    editMinOwing->setFixedWidth(110);
    editMinOwing->setAlignment(Qt::AlignRight);
    agingRows_ << addRow(2, QStringLiteral("Min &Owing:"), editMinOwing) << editMinOwing;
    editMinDays = new QLineEdit;
    editMinDays->setObjectName(QStringLiteral("editMinDays"));
    editMinDays->setFixedWidth(50);
    editMinDays->setAlignment(Qt::AlignRight);
    agingRows_ << addRow(3, QStringLiteral("Min &Days Old:"), editMinDays) << editMinDays;
    // The history's period and year, or its dates (typing in one clears the other).
    auto* periodBox = new QWidget;
    QHBoxLayout* pb = createPeriodEdits();
    periodBox->setLayout(pb);
    pb->setContentsMargins(0, 0, 0, 0);
    // The history rows start at rows 6 to 8, clear of the aging rows 1 to 3 and the shared rows 4
    // and 5, and are then moved up.
    historyRows_ << addRow(6, QStringLiteral("&Period:"), periodBox) << periodBox;
    editDateFrom = new ui::DateEdit;
    editDateFrom->setObjectName(QStringLiteral("editDateFrom"));
    editDateFrom->setDisplayFormat(QStringLiteral("dd MMM yy"));
    editDateFrom->setCalendarCaption(QStringLiteral("Date From"));
    editDateFrom->setFixedWidth(110);
    historyRows_ << addRow(7, QStringLiteral("&From:"), editDateFrom) << editDateFrom;
    editDateTo = new ui::DateEdit;
    editDateTo->setObjectName(QStringLiteral("editDateTo"));
    editDateTo->setDisplayFormat(QStringLiteral("dd MMM yy"));
    editDateTo->setCalendarCaption(QStringLiteral("Date To"));
    editDateTo->setFixedWidth(110);
    historyRows_ << addRow(8, QStringLiteral("&To:"), editDateTo) << editDateTo;
    // The history's rows sit where the aging's are; the lists follow both.
    for (QWidget* w : historyRows_) {
        // Each widget keeps its column and moves up five rows; the period box, for example, goes
        // from row 6 to row 1, where As of sits.
        const int idx = p2->indexOf(w);
        int r, c, rs, cs;
        p2->getItemPosition(idx, &r, &c, &rs, &cs);
        p2->removeWidget(w);
        p2->addWidget(w, r - 5, c);
    }
    // period_ and year_ are zeroed too, because historyOptions reads those members and not the
    // boxes.
    auto clearPeriod = [this] {
        editGLPeriod->setText(QString());
        editGLYear->setText(QString());
        period_ = year_ = 0;
    };
    auto clearDates = [this] {
        editDateFrom->setDate({});
        editDateTo->setDate({});
    };
    // Both typing and dateEdited clear the period, so any change to a date empties it.
    connect(editDateFrom, &QLineEdit::textEdited, this, clearPeriod);
    connect(editDateTo, &QLineEdit::textEdited, this, clearPeriod);
    connect(editDateFrom, &ui::DateEdit::dateEdited, this, clearPeriod);
    connect(editDateTo, &ui::DateEdit::dateEdited, this, clearPeriod);
    connect(editGLPeriod, &QLineEdit::textEdited, this, clearDates);
    connect(editGLYear, &QLineEdit::textEdited, this, clearDates);
    cboCurrency = new ui::LookupCombo;
    cboCurrency->setObjectName(QStringLiteral("cboCurrency"));
    cboCurrency->setMinimumWidth(240);
    addRow(4, QStringLiteral("C&urrency:"), cboCurrency);
    cboCustomer = new ui::LookupCombo;
    cboCustomer->setObjectName(QStringLiteral("cboCustomer"));
    addRow(5, QStringLiteral("Cu&stomer:"), cboCustomer);
    p2->setColumnStretch(1, 1);
    // The event filter rewrites Min Owing's display on focus changes; events for the two combos
    // pass on to ReportWizard::eventFilter.
    for (QWidget* w : {static_cast<QWidget*>(editMinOwing), static_cast<QWidget*>(cboCurrency), static_cast<QWidget*>(cboCustomer)})
        w->installEventFilter(this);
    // The options typed are read when left and by Preview.
    ui::takeWhenLeft(editMinOwing, [this] { editMinOwingExit(); });
    ui::takeWhenLeft(editMinDays, [this] { editMinDaysExit(); });
    ui::takeWhenLeft(editGLPeriod, [this] { editGLPeriodExit(); });
    ui::takeWhenLeft(editGLYear, [this] { editGLYearExit(); });

    finishPages();
}

TfrmARReports::~TfrmARReports() = default;

void TfrmARReports::showEvent(QShowEvent* event)
{
    FormShow(); // the first page shown, then centred at the size it has
    ui::ReportWizard::showEvent(event);
}

void TfrmARReports::FormShow()
{
    db::Database& db = database::company();
    showFirstPage();
    ui::fillLookup(cboCurrency, db, database::lookups::currencies(), ui::EmptyFirst{});
    ui::fillLookup(cboCustomer, db, database::lookups::customers(), ui::EmptyFirst{});
    // Every option is reset each time the window is shown, so values from the last visit don't
    // carry over.
    resetAsOfDate();
    minOwing_ = Money();
    minDaysOld_ = 0;
    // The box shows "0.00" to match the zero stored in minOwing_.
    editMinOwing->setText(QStringLiteral("0.00"));
    editMinDays->setText(QStringLiteral("0"));
    period_ = year_ = 0;
    editGLPeriod->setText(QString());
    editGLYear->setText(QString());
    editDateFrom->setDate({});
    editDateTo->setDate({});
}

void TfrmARReports::showRows()
{
    // Only one option set is visible and enabled at a time; disabling the hidden rows also keeps
    // them out of focus order.
    const bool history = kind() == ARReportKind::ARHistory;
    for (QWidget* w : agingRows_) {
        w->setVisible(!history);
        w->setEnabled(!history);
    }
    for (QWidget* w : historyRows_) {
        w->setVisible(history);
        w->setEnabled(history);
    }
    if (history) editGLPeriod->setFocus();
    else {
        editAsOfDate->setFocus();
        editAsOfDate->selectAll();
    }
}

void TfrmARReports::editGLPeriodExit()
{
    const std::optional<int> p = historyPeriodFromText(editGLPeriod->text());
    // A bad period throws before the assignment, so period_ keeps its last good value.
    if (!p) throw UserError(historyPeriodMessage());
    period_ = *p;
}

void TfrmARReports::editGLYearExit()
{
    // An empty year is none: the history covers the period of every year.
    year_ = ui::yearOrNoneOfBox(editGLYear).value_or(0);
    // The box is rewritten from the stored year, or emptied when there is none, so it shows the
    // value that will be used.
    editGLYear->setText(year_ ? QString::number(year_) : QString());
}

ARHistoryOptions TfrmARReports::historyOptions()
{
    // Taking the typed boxes first makes a value typed without leaving its box count, and lets its
    // UserError stop the preview.
    ui::takeTypedBoxes(this);
    ARHistoryOptions o;
    o.period = period_;
    o.year = year_;
    o.dateFrom = editDateFrom->typedDate();
    o.dateTo = editDateTo->typedDate();
    o.currencyId = GetCurrencyID();
    o.customerId = GetCustomerID();
    return o;
}

// The row chosen on page one is cast straight to ARReportKind.
ARReportKind TfrmARReports::kind() const { return ARReportKind(reportRow()); }
// An empty choice has a key that converts to 0, and 0 is treated as no currency or customer by the
// selection captions.
int TfrmARReports::GetCurrencyID() const { return cboCurrency->chosenKey().toInt(); }
int TfrmARReports::GetCustomerID() const { return cboCustomer->chosenKey().toInt(); }

void TfrmARReports::editMinOwingExit()
{
    const ui::TypedNumber<Money> m = minOwingFromText(editMinOwing->text());
    if (!m.ok()) throw UserError(m.error);
    minOwing_ = *m.value;
    // Once accepted, the box shows the separators, so 1234.5 becomes "1,234.50".
    editMinOwing->setText(report::formatFloat(MoneyFormat, minOwing_));
}

void TfrmARReports::editMinDaysExit()
{
    const ui::TypedNumber<int> d = minDaysOldFromText(editMinDays->text());
    if (!d.ok()) throw UserError(d.error);
    // Writing the value back turns an empty box into "0".
    minDaysOld_ = *d.value;
    editMinDays->setText(QString::number(minDaysOld_));
}

AgingOptions TfrmARReports::options()
{
    const QDate asOf = readAsOf();
    ui::takeTypedBoxes(this);
    AgingOptions o;
    o.asOfDate = asOf;
    o.minOwing = minOwing_;
    o.minDaysOld = minDaysOld_;
    o.currencyId = GetCurrencyID();
    o.customerId = GetCustomerID();
    return o;
}

void TfrmARReports::preview()
{
    // Open combo popups are closed so that none stays over the preview.
    cboCurrency->hidePopup();
    cboCustomer->hidePopup();
    if (kind() == ARReportKind::ARHistory) {
        const ARHistoryOptions h = historyOptions();
        const QString selection =
            historySelection(h.currencyId ? cboCurrency->currentText() : QString(), h.customerId ? cboCustomer->currentText() : QString());
        db::Database& db = database::company();
        shell::previewReport([&] {
            auto r = std::make_unique<TrptARHistory>(db, h, selection);
            // As with the aging reports, the wizard goes back to page one once the report is
            // built.
            btnBackClick();
            return r;
        });
        return;
    }
    const AgingOptions o = options();
    // Zero Min Owing and Min Days Old drop out inside agingCaptions, so only limits actually set
    // are printed.
    const AgingCaptions c = agingCaptions(o.currencyId ? cboCurrency->currentText() : QString(),
                                          o.customerId ? cboCustomer->currentText() : QString(), o.minOwing, o.minDaysOld);
    const ARReportKind k = kind();
    db::Database& db = database::company();
    shell::previewReport([&] {
        auto r = buildARReport(db, k, o, c);
        btnBackClick(); // back on page 1 by the time the preview shows
        return r;
    });
}

bool TfrmARReports::eventFilter(QObject* watched, QEvent* event)
{
    // Min Owing shows the plain amount while entered untyped, and with its
    // separators otherwise; a typed text, refused or not yet taken, stays.
    if (watched == editMinOwing && !editMinOwing->isModified()) {
        if (event->type() == QEvent::FocusIn) {
            // While editing, the plain two-decimal amount is shown, for example "1234.50", and it
            // is selected so typing replaces it.
            editMinOwing->setText(minOwing_.toString(2));
            editMinOwing->selectAll();
        } else if (event->type() == QEvent::FocusOut) {
            editMinOwing->setText(report::formatFloat(MoneyFormat, minOwing_));
        }
    }
    // The base filter is always called, so the wizard's own event handling still runs for all
    // three widgets.
    return ui::ReportWizard::eventFilter(watched, event);
}

} // namespace kt7::receivables

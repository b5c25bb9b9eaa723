#include "receivables/ARReportsForm.h"

#include "database/CompanyDatabase.h"
#include "platform/db/Query.h"
#include "platform/report/Format.h"
#include "platform/system/Clock.h"
#include "platform/system/Error.h"
#include "platform/ui/Application.h"
#include "platform/ui/DateEdit.h"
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
constexpr Money MaxMinOwing = Money::fromCents(100000 * 100LL);

void fillCombo(QComboBox* combo, db::Database& db, const char* sql)
{
    combo->clear();
    combo->addItem(QString(), 0);
    db::Query q(db);
    q.lines() << QString::fromLatin1(sql);
    for (q.open(); q.next();) combo->addItem(q.value(1).toString(), q.value(0).toInt());
}

} // namespace

std::optional<Money> minOwingFromText(const QString& text)
{
    // The locale's grouping is dropped and its decimal point read as one, so
    // "1,000" is a thousand where the comma groups digits.
    const QLocale locale;
    QString t = text.trimmed();
    t.remove(locale.groupSeparator());
    t.replace(locale.decimalPoint(), QStringLiteral("."));
    const std::optional<Money> m = Money::parse(t);
    const Money v = m.value_or(Money());
    if (v < Money() || v > MaxMinOwing) return std::nullopt;
    return v;
}

std::optional<int> minDaysOldFromText(const QString& text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    const int v = ok ? n : 0;
    return v >= 0 && v <= 100 ? std::optional<int>(v) : std::nullopt;
}

QString minOwingRangeMessage()
{
    return QStringLiteral("Min Owing must be between 0 and ") + report::formatFloat(QStringLiteral("#,###,##0.00#"), MaxMinOwing);
}

QString minDaysOldRangeMessage() { return QStringLiteral("Min Days Old must be between 0 and 100"); }

AgingCaptions agingCaptions(const QString& currencyName, const QString& customerName, Money minOwing, int minDaysOld)
{
    AgingCaptions c;
    if (!currencyName.isEmpty()) c.selection += QStringLiteral("     Currency: ") + currencyName;
    if (!customerName.isEmpty()) c.selection += QStringLiteral("     Customer: ") + customerName;
    if (minOwing > Money()) c.selection2 += QStringLiteral("     Min Owing: ") + report::formatFloat(MoneyFormat, minOwing);
    if (minDaysOld > 0) c.selection2 += QStringLiteral("     Min Days Old: ") + QString::number(minDaysOld);
    return c;
}

std::unique_ptr<report::Report> buildARReport(db::Database& db, ARReportKind kind, const AgingOptions& o, const AgingCaptions& c)
{
    switch (kind) {
    case ARReportKind::AgedReceivables: return std::make_unique<TrptAgedTrialBalance>(db, o, c);
    case ARReportKind::AgedReceivablesSummary: return std::make_unique<TrptAgedReceivablesSummary>(db, o, c);
    case ARReportKind::ARStatements: return std::make_unique<TrptARStatements>(db, o);
    }
    return nullptr;
}

TfrmARReports::TfrmARReports(QWidget* parent) : QDialog(parent)
{
    ui::registerWindow(this, QStringLiteral("frmARReports"));
    setWindowTitle(QStringLiteral("AR Reports"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    PanelReports = new QWidget;
    PanelReports->setObjectName(QStringLiteral("PanelReports"));
    auto* p1 = new QHBoxLayout(PanelReports);
    p1->addWidget(new QLabel(QStringLiteral("Choose a report.")), 0, Qt::AlignTop);
    lboReports = new QListWidget;
    lboReports->setObjectName(QStringLiteral("lboReports"));
    lboReports->addItems({QStringLiteral("Aged Receivables"), QStringLiteral("Aged Receivables Summary"), QStringLiteral("AR Statements")});
    lboReports->setFixedHeight(110);
    p1->addWidget(lboReports, 1);
    connect(lboReports, &QListWidget::itemDoubleClicked, this, [this] {
        try {
            btnNextClick();
        } catch (const std::exception& e) {
            ui::showFailure(e);
        }
    });

    PanelOptions = new QWidget;
    PanelOptions->setObjectName(QStringLiteral("PanelOptions"));
    auto* p2 = new QGridLayout(PanelOptions);
    lblReportTitle = new QLabel;
    lblReportTitle->setObjectName(QStringLiteral("lblReportTitle"));
    lblReportTitle->setStyleSheet(QStringLiteral("font-weight: bold"));
    p2->addWidget(lblReportTitle, 0, 0, 1, 2);
    auto addRow = [p2](int row, const QString& caption, QWidget* w) {
        auto* l = new QLabel(caption);
        l->setBuddy(w);
        p2->addWidget(l, row, 0);
        p2->addWidget(w, row, 1);
    };
    editAsOfDate = new ui::DateEdit;
    editAsOfDate->setObjectName(QStringLiteral("editAsOfDate"));
    editAsOfDate->setDisplayFormat(QStringLiteral("dd MMM yy"));
    editAsOfDate->setCalendarCaption(QStringLiteral("Report As Of Date"));
    editAsOfDate->setFixedWidth(110);
    addRow(1, QStringLiteral("&As of:"), editAsOfDate);
    editMinOwing = new QLineEdit;
    editMinOwing->setObjectName(QStringLiteral("editMinOwing"));
    editMinOwing->setFixedWidth(110);
    editMinOwing->setAlignment(Qt::AlignRight);
    addRow(2, QStringLiteral("Min &Owing:"), editMinOwing);
    editMinDays = new QLineEdit;
    editMinDays->setObjectName(QStringLiteral("editMinDays"));
    editMinDays->setFixedWidth(50);
    editMinDays->setAlignment(Qt::AlignRight);
    addRow(3, QStringLiteral("Min &Days Old:"), editMinDays);
    cboCurrency = new QComboBox;
    cboCurrency->setObjectName(QStringLiteral("cboCurrency"));
    cboCurrency->setMinimumWidth(240);
    addRow(4, QStringLiteral("C&urrency:"), cboCurrency);
    cboCustomer = new QComboBox;
    cboCustomer->setObjectName(QStringLiteral("cboCustomer"));
    addRow(5, QStringLiteral("Cu&stomer:"), cboCustomer);
    p2->setColumnStretch(1, 1);
    for (QWidget* w : {static_cast<QWidget*>(editMinOwing), static_cast<QWidget*>(editMinDays), static_cast<QWidget*>(cboCurrency),
                       static_cast<QWidget*>(cboCustomer)})
        w->installEventFilter(this);

    btnBack = new QPushButton(QStringLiteral("< &Back"));
    btnBack->setObjectName(QStringLiteral("btnBack"));
    btnNext = new QPushButton(QStringLiteral("&Next >"));
    btnNext->setObjectName(QStringLiteral("btnNext"));
    btnNext->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Cancel"));
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnBack);
    buttons->addWidget(btnNext);
    buttons->addWidget(btnCancel);
    auto* root = new QVBoxLayout(this);
    root->addWidget(PanelReports);
    root->addWidget(PanelOptions);
    root->addLayout(buttons);
    root->setSizeConstraint(QLayout::SetFixedSize);
    PanelReports->setMinimumWidth(400);
    PanelOptions->setMinimumWidth(400);
    connect(editAsOfDate, &ui::DateEdit::dateEdited, this, [this](QDate d) { asOf_ = d; });
    connect(btnBack, &QPushButton::clicked, this, &TfrmARReports::btnBackClick);
    connect(btnNext, &QPushButton::clicked, this, [this] {
        try {
            btnNextClick();
        } catch (const std::exception& e) {
            ui::showFailure(e);
        }
    });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

TfrmARReports::~TfrmARReports() = default;

void TfrmARReports::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TfrmARReports::FormShow()
{
    db::Database& db = database::company();
    PanelReports->show();
    PanelOptions->hide();
    btnBack->setEnabled(false);
    btnNext->setText(QStringLiteral("&Next >"));
    lboReports->setCurrentRow(0);
    lboReports->setFocus();
    fillCombo(cboCurrency, db, R"(SELECT "CurrencyID", "CurrencyName" FROM "Currency" ORDER BY "CurrencyName", "CurrencyID")");
    fillCombo(cboCustomer, db,
              R"(SELECT "CustomerID", "CustomerName" FROM "Customer" ORDER BY "CustomerName", "CustomerNo", "CustomerID")");
    asOf_ = kt7::clock().today();
    editAsOfDate->setDate(asOf_);
    minOwing_ = Money();
    minDaysOld_ = 0;
    editMinOwing->setText(QStringLiteral("0.00"));
    editMinDays->setText(QStringLiteral("0"));
}

ARReportKind TfrmARReports::kind() const { return ARReportKind(std::max(0, lboReports->currentRow())); }
int TfrmARReports::GetCurrencyID() const { return cboCurrency->currentData().toInt(); }
int TfrmARReports::GetCustomerID() const { return cboCustomer->currentData().toInt(); }

void TfrmARReports::btnBackClick()
{
    if (PanelOptions->isHidden()) return;
    PanelOptions->hide();
    PanelReports->show();
    btnNext->setText(QStringLiteral("&Next >"));
    lboReports->setFocus();
    btnBack->setEnabled(false);
}

void TfrmARReports::editMinOwingExit()
{
    const std::optional<Money> m = minOwingFromText(editMinOwing->text());
    if (!m) {
        editMinOwing->setFocus();
        editMinOwing->selectAll();
        throw UserError(minOwingRangeMessage());
    }
    minOwing_ = *m;
    editMinOwing->setText(report::formatFloat(MoneyFormat, minOwing_));
}

void TfrmARReports::editMinDaysExit()
{
    const std::optional<int> d = minDaysOldFromText(editMinDays->text());
    if (!d) {
        editMinDays->setFocus();
        editMinDays->selectAll();
        throw UserError(minDaysOldRangeMessage());
    }
    minDaysOld_ = *d;
    editMinDays->setText(QString::number(minDaysOld_));
}

AgingOptions TfrmARReports::options()
{
    // The edit with the focus has not been left yet: read it now.
    if (editAsOfDate->hasFocus()) {
        const QDate d = editAsOfDate->date();
        if (d.isValid()) asOf_ = d;
    }
    editMinOwingExit();
    editMinDaysExit();
    AgingOptions o;
    o.asOfDate = asOf_.isValid() ? asOf_ : kt7::clock().today();
    o.minOwing = minOwing_;
    o.minDaysOld = minDaysOld_;
    o.currencyId = GetCurrencyID();
    o.customerId = GetCustomerID();
    return o;
}

void TfrmARReports::btnNextClick()
{
    if (!PanelReports->isHidden()) {
        PanelReports->hide();
        btnBack->setEnabled(true);
        PanelOptions->show();
        btnNext->setText(QStringLiteral("&Preview"));
        lblReportTitle->setText(lboReports->currentItem() ? lboReports->currentItem()->text() : QString());
        editAsOfDate->setFocus();
        editAsOfDate->selectAll();
        return;
    }
    cboCurrency->hidePopup();
    cboCustomer->hidePopup();
    const AgingOptions o = options();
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
    // Delete in either list clears it.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete &&
        (watched == cboCurrency || watched == cboCustomer)) {
        static_cast<QComboBox*>(watched)->setCurrentIndex(0);
        return true;
    }
    // Entering Min Owing shows the plain amount; leaving either edit reads it.
    if (event->type() == QEvent::FocusIn && watched == editMinOwing) {
        editMinOwing->setText(minOwing_.toString(2));
        editMinOwing->selectAll();
    }
    if (event->type() == QEvent::FocusOut && PanelOptions->isVisible() && isVisible() && !btnCancel->hasFocus() &&
        !btnBack->hasFocus()) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            try {
                if (watched == editMinOwing) editMinOwingExit();
                if (watched == editMinDays) editMinDaysExit();
            } catch (const std::exception& e) {
                ui::showFailure(e);
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace kt7::receivables

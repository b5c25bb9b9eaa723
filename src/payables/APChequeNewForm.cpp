#include "payables/APChequeNewForm.h"
#include "database/LookupSources.h"
#include "platform/ui/LookupCombo.h"

#include "database/CompanyDatabase.h"
#include "database/FiscalPeriod.h"
#include "payables/APChequeRun.h"
#include "payments/PaymentDocumentEntry.h"
#include "platform/db/Query.h"
#include "platform/system/Clock.h"
#include "platform/system/Environment.h"
#include "platform/system/Error.h"
#include "platform/ui/DialogButtons.h"
#include "platform/ui/Application.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/Decision.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/TwoDigitYear.h"
#include "platform/ui/TypedBoxes.h"
#include "platform/ui/WindowRegistry.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kt7::payables {

namespace {

const QString kShown = QStringLiteral("dd MMM yy");

// The date as typed in the locale's order with two-digit day, month and year
// ("02/29/00"): what a date edit shows while it is being edited.
QString entryText(const QDate& d)
{
    const LocaleInfo& l = localeInfo();
    const QString f = l.shortDateFormat().trimmed();
    const QChar order = f.isEmpty() ? QChar() : f.at(0).toUpper();
    const QString sep(l.dateSeparator());
    const QString format = order == QLatin1Char('D')   ? QStringLiteral("dd") + sep + QStringLiteral("MM") + sep + QStringLiteral("yy")
                           : order == QLatin1Char('Y') ? QStringLiteral("yy") + sep + QStringLiteral("MM") + sep + QStringLiteral("dd")
                                                       : QStringLiteral("MM") + sep + QStringLiteral("dd") + sep + QStringLiteral("yy");
    return QLocale::c().toString(d, format);
}

} // namespace

TfrmAPChequeNew* TfrmAPChequeNew::instance()
{
    if (auto* w = ui::findWindow<TfrmAPChequeNew>(QStringLiteral("frmAPChequeNew"))) return w;
    return new TfrmAPChequeNew;
}

TfrmAPChequeNew::TfrmAPChequeNew() : QDialog(nullptr)
{
    ui::registerWindow(this, QStringLiteral("frmAPChequeNew"));
    setWindowTitle(QStringLiteral("New Cheque(s) Selection"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto* mode = new QGroupBox(QStringLiteral("Auto/Manual"), this);
    optAutoCreate_ = new QRadioButton(QStringLiteral("AutoCreate Batch"), mode);
    optAutoCreate_->setObjectName(QStringLiteral("optAutoCreate"));
    optAutoCreate_->setChecked(true);
    optSingleCheque_ = new QRadioButton(QStringLiteral("Single Cheque"), mode);
    optSingleCheque_->setObjectName(QStringLiteral("optSingleCheque"));
    auto* modeBox = new QHBoxLayout(mode);
    modeBox->addWidget(optAutoCreate_);
    modeBox->addWidget(optSingleCheque_);

    grpSelection_ = new QGroupBox(QStringLiteral("AutoCreate Selection"), this);
    cboCurrency_ = new ui::LookupCombo(grpSelection_);
    cboCurrency_->setObjectName(QStringLiteral("cboCurrency"));
    cboVendor_ = new ui::LookupCombo(grpSelection_);
    cboVendor_->setObjectName(QStringLiteral("cboVendor"));
    editDueDate_ = new ui::DateEdit(grpSelection_);
    editDueDate_->setObjectName(QStringLiteral("editDueDate"));
    editChequeDate_ = new ui::DateEdit(grpSelection_);
    editChequeDate_->setObjectName(QStringLiteral("editChequeDate"));
    editPeriod_ = new QLineEdit(grpSelection_);
    editPeriod_->setObjectName(QStringLiteral("editPeriod"));
    editPeriod_->setMaxLength(2);
    editYear_ = new QLineEdit(grpSelection_);
    editYear_->setObjectName(QStringLiteral("editYear"));
    editYear_->setMaxLength(4);
    editYear_->setAccessibleName(QStringLiteral("Year"));
    auto* period = new QHBoxLayout;
    period->addWidget(editPeriod_);
    period->addWidget(new QLabel(QStringLiteral("/"), grpSelection_));
    period->addWidget(editYear_);
    auto* form = new QFormLayout(grpSelection_);
    form->addRow(QStringLiteral("Currency:"), cboCurrency_);
    form->addRow(QStringLiteral("Vendor:"), cboVendor_);
    form->addRow(QStringLiteral("Due Date:"), editDueDate_);
    form->addRow(QStringLiteral("Cheque Date:"), editChequeDate_);
    form->addRow(QStringLiteral("Period:"), period);

    progressBar_ = new QProgressBar(this);
    progressBar_->setObjectName(QStringLiteral("ProgressBar1"));
    progressBar_->setTextVisible(false);
    // Hidden until a batch runs, so the dialog is placed at the size it shows with.
    progressBar_->setVisible(false);
    QPushButton *ok = nullptr, *cancel = nullptr;
    QHBoxLayout* buttons = ui::okCancelRow(this, ok, cancel);
    // Alt+O and Alt+C are OK and Cancel, as in the cheque window, wherever the
    // focus is: never a letter typed into a box.
    ok->setText(QStringLiteral("&OK"));
    cancel->setText(QStringLiteral("&Cancel"));
    auto* box = new QVBoxLayout(this);
    box->addWidget(mode);
    box->addWidget(grpSelection_);
    box->addWidget(progressBar_);
    box->addLayout(buttons);
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    db::Database& db = database::company();
    ui::fillLookup(cboCurrency_, db, database::lookups::currencies(), ui::EmptyFirst{});
    ui::fillLookup(cboVendor_, db, database::lookups::vendors(), ui::EmptyFirst{});
    // A run pays in one currency, so Delete keeps it; no vendor is every vendor.
    cboCurrency_->setNoneByDelete(false);
    // Dates show as "15 Mar 08" and are typed in the locale's order with a
    // two-digit year; the year shows four digits and is typed as two.
    editDueDate_->setCalendarCaption(QStringLiteral("Due Date"));
    editChequeDate_->setCalendarCaption(QStringLiteral("Cheque Date"));
    for (ui::DateEdit* e : {editDueDate_, editChequeDate_}) {
        e->setDisplayFormat(kShown);
        e->setRequired(true);
        e->installEventFilter(this);
    }
    // The period and year are read when left (TypedBoxes.h) and by OK.
    ui::showTwoDigitsWhileEdited(editYear_);
    ui::takeWhenLeft(editPeriod_, [this] { periodTyped(); });
    ui::takeWhenLeft(editYear_, [this] { editYear_->setText(QString::number(yearTyped())); });
    const QDate today = kt7::clock().today();
    editDueDate_->setDate(today);
    editChequeDate_->setDate(today);
    const database::GLPeriod p = database::defaultGLPeriod(database::CompanyPeriods::read(db), today);
    editPeriod_->setText(QString::number(p.period));
    editYear_->setText(QString::number(p.year));

    // "+", "-" and the calendar leave an edit being edited in its typed form.
    for (ui::DateEdit* e : {editDueDate_, editChequeDate_})
        connect(e, &ui::DateEdit::dateEdited, this, [e](QDate d) {
            if (e->hasFocus()) e->showDate(d, entryText(d));
        });
    connect(optSingleCheque_, &QRadioButton::toggled, grpSelection_, [this](bool single) { grpSelection_->setEnabled(!single); });
    connect(ok, &QPushButton::clicked, this, &TfrmAPChequeNew::btnOKClick);
    connect(cancel, &QPushButton::clicked, this, &TfrmAPChequeNew::btnCancelClick);
}

int TfrmAPChequeNew::GetCurrencyID() const { return cboCurrency_->chosenKey().toInt(); }
int TfrmAPChequeNew::GetVendorID() const { return cboVendor_->chosenKey().toInt(); }
bool TfrmAPChequeNew::singleCheque() const { return optSingleCheque_->isChecked(); }

void TfrmAPChequeNew::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Each opening starts on the mode, as the first one does: the control the
    // focus was left in last time (the year box by a run started with Enter)
    // is not entered again, which would show the year as edited, two digits.
    (optSingleCheque_->isChecked() ? optSingleCheque_ : optAutoCreate_)->setFocus();
    progressBar_->setVisible(false);
    progressBar_->setValue(0);
    created_ = 0;
    if (GetCurrencyID() == 0) {
        db::Query q(database::company());
        q.lines() << R"(SELECT "DefaultCurrencyID" FROM "Company")";
        q.open();
        if (q.next() && q.value(0).toInt() > 0) cboCurrency_->chooseKey(q.value(0).toInt());
    }
    snapshot_ = {cboCurrency_->chosenKey(),
                 cboVendor_->chosenKey(),
                 optSingleCheque_->isChecked(),
                 DateShown::of(editDueDate_),
                 DateShown::of(editChequeDate_),
                 editPeriod_->text(),
                 editYear_->text()};
}

TfrmAPChequeNew::DateShown TfrmAPChequeNew::DateShown::of(ui::DateEdit* edit)
{
    DateShown s{edit->text(), std::nullopt};
    if (!edit->isTyped()) s.held = edit->date();
    return s;
}

void TfrmAPChequeNew::DateShown::restore(ui::DateEdit* edit) const
{
    if (held) edit->showDate(*held, text);
    else edit->setText(text);
}

bool TfrmAPChequeNew::refuse(const QString& message, QLineEdit* edit)
{
    edit->setFocus();
    edit->selectAll();
    ui::accept(Decision::refuse(message, edit->objectName()), this);
    return false;
}

std::optional<QDate> TfrmAPChequeNew::readDate(ui::DateEdit* edit)
{
    try {
        return edit->typedDate();
    } catch (const UserError& e) {
        refuse(e.message(), edit);
        return std::nullopt;
    }
}

int TfrmAPChequeNew::periodTyped() const
{
    bool ok = false;
    const int p = editPeriod_->text().trimmed().toInt(&ok);
    if (!ok || p < 1 || p > 12) throw UserError(QStringLiteral("Period must be between 1 and 12"));
    return p;
}

int TfrmAPChequeNew::yearTyped() const { return ui::yearOfBox(editYear_); }

std::optional<int> TfrmAPChequeNew::readPeriod()
{
    try {
        return periodTyped();
    } catch (const UserError& e) {
        refuse(e.message(), editPeriod_);
        return std::nullopt;
    }
}

std::optional<int> TfrmAPChequeNew::readYear()
{
    try {
        // A year typed and not yet taken (OK by Enter, the box never left) is
        // taken as leaving the box takes it: the box then shows the four
        // digits the run uses, and keeps them for the dialog's next use.
        if (ui::TypedBox* box = ui::TypedBox::of(editYear_); box && box->typed()) box->take();
        return yearTyped();
    } catch (const UserError& e) {
        refuse(e.message(), editYear_);
        return std::nullopt;
    }
}

bool TfrmAPChequeNew::eventFilter(QObject* watched, QEvent* event)
{
    auto* date = qobject_cast<ui::DateEdit*>(watched);
    if (!date) return QDialog::eventFilter(watched, event);
    if (event->type() == QEvent::FocusIn) {
        // Entering: the date as typed, all selected.
        try {
            if (const QDate d = date->date(); d.isValid()) date->showDate(d, entryText(d));
        } catch (const UserError&) {
            // left as typed
        }
        QMetaObject::invokeMethod(date, &QLineEdit::selectAll, Qt::QueuedConnection);
    } else if (event->type() == QEvent::FocusOut && isVisible()) {
        // Left untyped (not towards Cancel, nor to another window): the date
        // held, shown again in the display format; the date edit reads its own typing.
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        QWidget* next = QApplication::focusWidget();
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason
            || (next && next->objectName() == QLatin1String("btnCancel")))
            return QDialog::eventFilter(watched, event);
        if (!date->isTyped()) date->setDate(date->date());
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmAPChequeNew::btnCancelClick() { reject(); }

void TfrmAPChequeNew::reject()
{
    // Cancel and Esc put back every entry as it was when the dialog showed.
    cboCurrency_->chooseKey(snapshot_.currency);
    cboVendor_->chooseKey(snapshot_.vendor);
    (snapshot_.single ? optSingleCheque_ : optAutoCreate_)->setChecked(true);
    snapshot_.due.restore(editDueDate_);
    snapshot_.cheque.restore(editChequeDate_);
    editPeriod_->setText(snapshot_.period);
    editYear_->setText(snapshot_.year);
    (snapshot_.single ? optSingleCheque_ : optAutoCreate_)->setFocus();
    QDialog::reject();
}

std::optional<ChequeRunOptions> TfrmAPChequeNew::options()
{
    ChequeRunOptions o;
    o.currencyId = GetCurrencyID();
    if (GetVendorID() > 0) {
        // The vendor chosen may have been deleted at another workstation
        // since: refused as the cheque window refuses it, not run for no one.
        const Decision d = payments::checkPartyExists(database::company(), QStringLiteral("Vendor"), QStringLiteral("VendorID"),
                                                      GetVendorID(), QStringLiteral("vendor"), cboVendor_->objectName());
        if (!ui::accept(d, this)) return std::nullopt;
        o.vendorId = GetVendorID();
    }
    // The entries are read by their rules (the one being edited too).
    const auto due = readDate(editDueDate_);
    if (!due) return std::nullopt;
    const auto chequeDate = readDate(editChequeDate_);
    if (!chequeDate) return std::nullopt;
    const auto glPeriod = readPeriod();
    if (!glPeriod) return std::nullopt;
    const auto glYear = readYear();
    if (!glYear) return std::nullopt;
    o.dueDate = *due;
    o.chequeDate = *chequeDate;
    o.glPeriod = *glPeriod;
    o.glYear = *glYear;
    return o;
}

void TfrmAPChequeNew::btnOKClick()
{
    try {
        if (optSingleCheque_->isChecked()) {
            accept();
            return;
        }
        const std::optional<ChequeRunOptions> entered = options();
        if (!entered) return;
        const ChequeRunOptions& o = *entered;
        db::Database& db = database::company();
        Decision d = ChequeRun::check(db, o);
        if (d.needsConfirmation()) {
            if (!ui::accept(d, this)) return;
            d = ChequeRun::check(db, o, true);
        }
        if (!ui::accept(d, this)) return;

        QApplication::setOverrideCursor(Qt::WaitCursor);
        ChequeRun run(db);
        ChequeRunHooks hooks;
        hooks.started = [&](int rows) {
            progressBar_->setVisible(true);
            progressBar_->setRange(0, std::max(rows, 1));
        };
        hooks.stepped = [&](int n) { progressBar_->setValue(n); };
        run.setHooks(hooks);
        QString failure;
        try {
            run.run(o, ui::askRetryLifted);
        } catch (const std::exception& e) {
            failure = QString::fromUtf8(e.what());
        }
        QApplication::restoreOverrideCursor();
        progressBar_->setVisible(false);
        created_ = run.written();
        ui::messageDlg(chequesCreatedMessage(created_), ui::DlgType::Information, ui::OK);
        if (!failure.isEmpty()) ui::messageDlg(failure, ui::DlgType::Error, ui::OK);
        // A batch that found nothing closes as Cancel, keeping the entries.
        if (created_ > 0) accept();
        else done(QDialog::Rejected);
    } catch (const std::exception& e) {
        QApplication::restoreOverrideCursor();
        ui::showFailure(e);
    }
}

} // namespace kt7::payables

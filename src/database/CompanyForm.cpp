/*
 * Edits the one company record (table "Company.DAT" on the open company) in a tabbed window: name,
 * address and tax details, fiscal year and period ranges, AP entry options, default GL accounts
 * and notes. Each widget writes into the record through setField, which first puts the table into
 * edit. Table events supply defaults for new rows, remember the saved fiscal year on edit,
 * validate year and account values, and check name and year before posting. dataChanged copies the
 * record back into the widgets but spares boxes still holding typed text. OK, Cancel, the close
 * box and Year-End all end in a save or cancel of that same table.
 */
#include "database/CompanyForm.h"
#include "database/LookupSources.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/FieldWidth.h"
#include "platform/ui/Help.h"
#include "platform/system/Version.h"
#include "database/YearEnd.h"
#include "database/YearEndForm.h"

#include "database/CompanyDatabase.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/system/Clock.h"
#include "platform/system/Environment.h"
#include "platform/system/Error.h"
#include "platform/ui/Application.h"
#include "platform/ui/EditEscape.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/Scaling.h"
#include "platform/ui/WindowRegistry.h"
#include "platform/ui/TypedBoxes.h"
#include "platform/ui/TypedNumber.h"
#include "platform/ui/DateEdit.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QPointer>
#include <QScopedValueRollback>
#include <QTimer>
#include <QStyle>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QVBoxLayout>

namespace kt7::database {
namespace {

// Field name shared by validation, the year box, beforePost and year-end.
const QString kFiscalYear = QStringLiteral("FiscalYear");
// Fields holding a four-digit year that is typed as two digits; the order matches the captions in
// yearFieldLabel, so index i names labels[i].
const QStringList kYearFields = {QStringLiteral("FiscalYear"),    QStringLiteral("DefaultPeriodYYYY"), QStringLiteral("WPeriodFromYYYY"),
                                 QStringLiteral("WPeriodToYYYY"), QStringLiteral("EPeriodFromYYYY"),   QStringLiteral("EPeriodToYYYY")};
// Period fields, each 1 to 12 or empty; index i matches kPeriodLabels[i], which is how
// setPeriodText finds a field's caption.
const QStringList kPeriodFields = {QStringLiteral("DefaultPeriodPP"), QStringLiteral("WPeriodFromPP"), QStringLiteral("WPeriodToPP"),
                                   QStringLiteral("EPeriodFromPP"), QStringLiteral("EPeriodToPP")};
const QStringList kPeriodLabels = {QStringLiteral("Default Period"), QStringLiteral("Warn Before Period"),
                                   QStringLiteral("Warn After Period"), QStringLiteral("Error Before Period"),
                                   QStringLiteral("Error After Period")};
// Indexed 0 to 2 in the same order as editAccount, cboAccount and btnAccount; that index is the
// "which" passed between the account handlers.
const QString kAccountFields[3] = {QStringLiteral("DfltSalesGLAccountID"), QStringLiteral("DfltCOGSGLAccountID"),
                                   QStringLiteral("DfltInventoryGLAccountID")};

// Holds the runner installed by setYearEndRun; while it is empty, btnYearEndClick falls back to
// the TfrmYearEnd dialog.
YearEndRun& yearEndSlot()
{
    static YearEndRun run;
    return run;
}

// Wraps a handler in a lambda that accepts and ignores any signal arguments, so it connects to
// textEdited, clicked(bool) or keyChosen alike. A std::exception the handler throws is shown with
// showFailure and does not reach the event loop.
template <class F>
auto guarded(F fn)
{
    return [fn](auto&&...) {
        try {
            fn();
        } catch (const std::exception& e) {
            ui::showFailure(e);
        }
    };
}

// Used by accountEditExit when a typed number matches no GLAccnt row, e.g. "GL Account '4000' not
// found..." followed by the Esc hint.
QString accountNotFoundMessage(const QString& text)
{
    return QStringLiteral("GL Account '") + text + QStringLiteral("'") + QStringLiteral(" not found...") + QStringLiteral("\n")
           + QStringLiteral("Enter a different account number or press Esc to undo");
}

} // namespace

// An empty run restores the fallback to the built-in year-end dialog.
void setYearEndRun(YearEndRun run) { yearEndSlot() = std::move(run); }

QString yearFieldLabel(const QString& field)
{
    static const QStringList labels = {QStringLiteral("Current Fiscal Year"), QStringLiteral("Default Period"),
                                       QStringLiteral("Warn Before Period"),  QStringLiteral("Warn After Period"),
                                       QStringLiteral("Error Before Period"), QStringLiteral("Error After Period")};
    // Looked up by position, e.g. "WPeriodToYYYY" is index 3 and gets "Warn After Period"; a field
    // missing from kYearFields is returned as its own name.
    const int i = kYearFields.indexOf(field);
    return i < 0 ? field : labels[i];
}

QVariant twoDigitYear(const QString& text, const QString& label)
{
    // A text the reader rejects is refused with the reader's own message.
    const ui::TypedNumber<int> typed = ui::readWholeNumber(text, {.caption = label, .kind = ui::NumberKind::WholeNumber});
    if (!typed.ok()) throw UserError(typed.error);
    // Nothing typed: a null value, which clears the year field.
    if (!typed.value) return QVariant();
    const int n = *typed.value;
    // Negative or three-digit input is refused, e.g. "-3" or "150"; only 0 to 99 go on to
    // windowedYear, which supplies the full year stored.
    if (n < 0 || n > 99) throw UserError(label + QStringLiteral(" invalid...\nEnter year as 2 digits"));
    return ui::windowedYear(n);
}

namespace {
// A "..." button: its dots and a little room, not a full push button's width.
int ellipsisWidth(const QPushButton* b) { return b->fontMetrics().horizontalAdvance(b->text()) + 16; }
} // namespace

QString twoDigitYearText(const QVariant& stored)
{
    // The two digits shown while a year box has focus: characters 2 and 3 of the stored value's
    // text, e.g. 2024 gives "24"; a null year gives empty text.
    if (stored.isNull()) return {};
    return stored.toString().mid(2, 2);
}

void checkFiscalYearForward(db::Database& db, int savedYear, int newYear)
{
    // Keeping the year or moving it back never queries. Moving forward is refused as soon as one
    // of the four tables holds rows, checked in order, so the first one found names the message:
    // e.g. saved 2023, new 2024, JV empty, APInv filled gives "AP Invoice(s) exist".
    if (newYear <= savedYear) return;
    const QList<QPair<QString, QString>> holders = {{QStringLiteral("JV"), QStringLiteral("Journal Voucher(s) exist")},
                                                    {QStringLiteral("APInv"), QStringLiteral("AP Invoice(s) exist")},
                                                    {QStringLiteral("ARInv"), QStringLiteral("AR Invoice(s) exist")},
                                                    {QStringLiteral("GLHist"), QStringLiteral("GL History exists")}};
    for (const auto& [table, what] : holders)
        if (!db.tableEmpty(table))
            throw UserError(QStringLiteral("Fiscal Year cannot be changed forward by typing here...\n") + what
                            + QStringLiteral(".\nPress Esc to undo.\nUse the Year-End button to move the year forward"));
}

// ---------------------------------------------------------------- window

TfrmCompany::TfrmCompany(CompanyHost& host, QWidget* parent)
    : QWidget(parent, Qt::Window), host_(host), tblCompany_(std::make_unique<db::Table>(company(), QStringLiteral("Company.DAT")))
{
    // WA_DeleteOnClose destroys the window after a close is accepted, and tblCompany_ goes with
    // it; closeEvent therefore settles any pending edit first.
    ui::registerWindow(this, QStringLiteral("frmCompany"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Your Company"));

    auto* box = new QVBoxLayout(this);
    pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("PageControl1"));
    box->addWidget(pages);
    // The pages are built before the buttons, which the validation handlers check for focus.
    buildPage1();
    buildOtherPages();

    auto* buttons = new QWidget(this);
    buttons->setObjectName(QStringLiteral("panelButtons"));
    auto* bl = new QHBoxLayout(buttons);
    bl->addStretch();
    btnOK = new QPushButton(QStringLiteral("&OK"), buttons);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnCancel = new QPushButton(QStringLiteral("&Cancel"), buttons);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnHelp = new QPushButton(QStringLiteral("&Help"), buttons);
    btnHelp->setObjectName(QStringLiteral("btnHelp"));
    for (QPushButton* b : {btnOK, btnCancel, btnHelp}) bl->addWidget(b);
    box->addWidget(buttons);
    // A save that throws is shown by guarded, and close() is never reached, so the window stays
    // open with the user's input.
    connect(btnOK, &QPushButton::clicked, this, guarded([this] { btnOKClick(); }));
    connect(btnCancel, &QPushButton::clicked, this, guarded([this] { btnCancelClick(); }));
    connect(btnHelp, &QPushButton::clicked, this, [] { ui::showHelp(410); });
    ui::setWindowHelp(this, btnHelp);

    // The record: new rows get their defaults; going into edit remembers the
    // fiscal year that typing may not move forward.
    db::Table& t = *tblCompany_;
    // Defaults every newly inserted row starts with; FormShow adds the company number, year and AP
    // options on top.
    t.events.onNewRecord = [](db::Table& r) {
        r.setValue(QStringLiteral("ARInvoiceStyle"), 0);
        r.setValue(QStringLiteral("ARInvoiceCopies"), 1);
        r.setValue(QStringLiteral("ApplicationVersion"), programVersion());
    };
    t.events.beforeEdit = [this](db::Table& r) { SavedFiscalYear = r.asInteger(kFiscalYear); };
    // Every value set on the record passes through validate; a throw there refuses the value and
    // reaches the caller of setField.
    t.events.onValidate = [this](db::Table&, const QString& field, const QVariant& value) { validate(field, value); };
    t.events.beforePost = [this](db::Table&) { beforePost(); };
    t.open();

    // When the screen scale differs from 1, the window is enlarged from its size hint, e.g. 1.5
    // turns 400×300 into 600×450. That size becomes designedSize_, which a double click on the
    // button panel restores.
    const double scale = ui::scaleFactorForDpi(logicalDpiX());
    // Tabs are at least their designed width, and never narrower than their captions.
    pages->setStyleSheet(QStringLiteral("QTabBar::tab { min-width: %1px; }").arg(int(70 * scale)));
    if (scale != 1.0) resize(int(sizeHint().width() * scale), int(sizeHint().height() * scale));
    designedSize_ = size();
    buttons->installEventFilter(this); // a double click restores the designed size
    ui::serveEditEscape(this);         // Esc undoes the edit's typing; the window closes by its buttons and close box
}

TfrmCompany::~TfrmCompany() = default;

void TfrmCompany::buildPage1()
{
    // The General page uses a grid: labels in column 0, boxes in column 1, a second year box or
    // Year-End in column 2, spare width in column 3 and "..." buttons in column 4.
    auto* page = new QWidget(pages);
    page->setObjectName(QStringLiteral("tabGeneral"));
    pages->addTab(page, QStringLiteral("General"));
    auto* g = new QGridLayout(page);
    int row = 0;
    // A text box limited to maxLength characters and registered in edits_ so dataChanged refreshes
    // it. Each keystroke goes straight into the record through setField, so validation runs as the
    // user types.
    auto textEdit = [&](const QString& field, int maxLength, const QString& hint) {
        auto* e = new QLineEdit(page);
        e->setObjectName(QStringLiteral("edit") + field);
        ui::limitToWidth(e, maxLength);
        e->setMinimumWidth(ui::editWidth(e, maxLength));
        e->setToolTip(hint);
        edits_ << qMakePair(e, field);
        connect(e, &QLineEdit::textEdited, this, guarded([this, field, e] { setField(field, e->text()); }));
        return e;
    };
    auto label = [&](const QString& text, int r) { g->addWidget(new QLabel(text, page), r, 0); };

    label(QStringLiteral("Company Name:"), row);
    editCompanyName = textEdit(QStringLiteral("CompanyName"), 40, QStringLiteral("The name of your company"));
    g->addWidget(editCompanyName, row++, 1, 1, 4);
    label(QStringLiteral("Address:"), row);
    for (int i = 1; i <= 3; ++i) {
        QLineEdit* line = textEdit(QStringLiteral("AddressLine%1").arg(i), 35, QStringLiteral("The address of your company"));
        line->setAccessibleName(QStringLiteral("Address line %1").arg(i));
        g->addWidget(line, row++, 1, 1, 4);
    }
    label(QStringLiteral("Phone:"), row);
    g->addWidget(textEdit(QStringLiteral("Phone"), 20, QStringLiteral("The phone number of your company")), row++, 1, 1, 3);
    label(QStringLiteral("Tax/Business no.:"), row);
    g->addWidget(textEdit(QStringLiteral("TaxNo"), 35, QStringLiteral("The tax/business number of your company")), row++, 1, 1, 4);

    // Year boxes allow four characters and periods two. The validator admits only an optional
    // minus and digits, so range checks happen in setYearText and setPeriodText when the box is
    // read.
    auto numberEdit = [&](const QString& field, bool year, const QString& hint) {
        auto* e = new QLineEdit(page);
        e->setObjectName(QStringLiteral("edit") + field);
        e->setMaxLength(year ? 4 : 2);
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?\\d*")), e));
        e->setToolTip(hint);
        // Four digits of a year shown (two typed), two of a period.
        e->setFixedWidth(ui::editWidth(e, year ? 4 : 2, ui::Chars::Digits));
        edits_ << qMakePair(e, field);
        e->installEventFilter(this); // a year shows four digits, and two while edited
        // A keystroke only starts the edit, without storing anything; closeEvent then sees the
        // record in edit even before the box is left.
        connect(e, &QLineEdit::textEdited, this, guarded([this] { beginEdit(); }));
        // Read when left and by OK; a refused text stays in the box.
        ui::takeWhenLeft(e, [this, field, e, year] {
            if (year) setYearText(field, e->text());
            else setPeriodText(field, e->text());
        });
        return e;
    };
    label(QStringLiteral("Fiscal Year:"), row);
    editFiscalYear = numberEdit(kFiscalYear, true, QStringLiteral("Current Fiscal Year: the calendar year of your last fiscal period"));
    g->addWidget(editFiscalYear, row, 1);
    btnYearEnd = new QPushButton(QStringLiteral("Year-End..."), page);
    btnYearEnd->setObjectName(QStringLiteral("btnYearEnd"));
    btnYearEnd->setToolTip(QStringLiteral("Year-End..."));
    connect(btnYearEnd, &QPushButton::clicked, this, guarded([this] { btnYearEndClick(); }));
    g->addWidget(btnYearEnd, row++, 2);

    // Five rows, each with a PP box in column 1 and a YYYY box in column 2; field names join
    // prefix and suffix, e.g. "WPeriodFrom" + "PP".
    const QStringList captions = {QStringLiteral("Default Period:"), QStringLiteral("Warn if before:"), QStringLiteral("Warn if after:"),
                                  QStringLiteral("Error if before:"), QStringLiteral("Error if after:")};
    const QStringList prefixes = {QStringLiteral("DefaultPeriod"), QStringLiteral("WPeriodFrom"), QStringLiteral("WPeriodTo"),
                                  QStringLiteral("EPeriodFrom"), QStringLiteral("EPeriodTo")};
    for (int i = 0; i < prefixes.size(); ++i) {
        // Row 0 is the default period, rows 1 and 2 are the warnings, rows 3 and 4 are the errors.
        const QString hint = i == 0  ? QStringLiteral("Default period for new transactions (see Help)")
                             : i < 3 ? QStringLiteral("Enable warning message to prevent keypunch errors (see Help) ")
                                     : QStringLiteral("Set allowed period range to prevent keypunch errors (see Help) ");
        label(captions[i], row);
        g->addWidget(numberEdit(prefixes[i] + QStringLiteral("PP"), false, hint), row, 1);
        QLineEdit* year = numberEdit(prefixes[i] + QStringLiteral("YYYY"), true, hint);
        // E.g. "Warn if before:" gives the year box the accessible name "Warn if before (year)".
        year->setAccessibleName(QString(captions[i]).remove(QLatin1Char(':')) + QStringLiteral(" (year)"));
        g->addWidget(year, row++, 2);
    }

    g->setColumnStretch(3, 1); // spare width goes to the long fields, not to the labels
    label(QStringLiteral("Default Currency:"), row);
    cboCurrency = new ui::LookupCombo(page);
    cboCurrency->setObjectName(QStringLiteral("cboCurrency"));
    cboCurrency->setToolTip(QStringLiteral("The currency of your main bank account"));
    // A currency chosen, or given up by Delete.
    cboCurrency->setNoneByDelete(true);
    // When Delete gave up the currency, the record takes a null key and dataChanged reloads the
    // whole window from the record.
    connect(cboCurrency, &ui::LookupCombo::keyChosen, this, guarded([this] {
                setField(QStringLiteral("DefaultCurrencyID"), cboCurrency->chosenKey());
                if (cboCurrency->noneChosen()) dataChanged();
            }));
    // Room for 20 characters plus the drop-down's scroll bar.
    cboCurrency->setMinimumWidth(ui::editWidth(cboCurrency, 20) + cboCurrency->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    g->addWidget(cboCurrency, row, 1, 1, 3);
    btnCurrency = new QPushButton(QStringLiteral("..."), page);
    btnCurrency->setObjectName(QStringLiteral("btnCurrency"));
    btnCurrency->setFixedWidth(ellipsisWidth(btnCurrency));
    connect(btnCurrency, &QPushButton::clicked, this, guarded([this] { btnCurrencyClick(); }));
    g->addWidget(btnCurrency, row++, 4);
}

void TfrmCompany::buildOtherPages()
{
    // The remaining pages: the AP entry options, the AR default accounts and the notes.
    auto* ap = new QWidget(pages);
    ap->setObjectName(QStringLiteral("tabAPOptions"));
    pages->addTab(ap, QStringLiteral("AP Options"));
    auto* apBox = new QVBoxLayout(ap);
    auto* group = new QGroupBox(QStringLiteral("Optional Entry Fields"), ap);
    auto* gl = new QVBoxLayout(group);
    chkAPInvPONumbers = new QCheckBox(QStringLiteral("Purchase Order"), group);
    chkAPInvPONumbers->setObjectName(QStringLiteral("chkAPInvPONumbers"));
    chkAPInvPONumbers->setToolTip(QStringLiteral("Allow entry of \"Purchase Order\" field on AP invoices"));
    chkAPInvDescriptions = new QCheckBox(QStringLiteral("Invoice Description"), group);
    chkAPInvDescriptions->setObjectName(QStringLiteral("chkAPInvDescriptions"));
    chkAPInvDescriptions->setToolTip(QStringLiteral("Allow entry of \"Description\" field on AP invoices"));
    gl->addWidget(chkAPInvPONumbers);
    gl->addWidget(chkAPInvDescriptions);
    apBox->addWidget(group);
    apBox->addStretch();
    // Connected to clicked rather than toggled, so the setChecked calls in dataChanged never write
    // back into the record or start an edit.
    connect(chkAPInvPONumbers, &QCheckBox::clicked, this,
            guarded([this] { setField(QStringLiteral("APInvPONumbers"), chkAPInvPONumbers->isChecked()); }));
    connect(chkAPInvDescriptions, &QCheckBox::clicked, this,
            guarded([this] { setField(QStringLiteral("APInvDescriptions"), chkAPInvDescriptions->isChecked()); }));

    auto* ar = new QWidget(pages);
    ar->setObjectName(QStringLiteral("tabAROptions"));
    pages->addTab(ar, QStringLiteral("AR Options"));
    auto* arBox = new QVBoxLayout(ar);
    auto* accounts = new QGroupBox(QStringLiteral("Default GL Accounts"), ar);
    auto* ag = new QGridLayout(accounts);
    const QStringList captions = {QStringLiteral("Sales:"), QStringLiteral("Cost of Goods Sold:"), QStringLiteral("Inventory:")};
    const QStringList names = {QStringLiteral("DfltSalesGLAccount"), QStringLiteral("DfltCOGSGLAccount"),
                               QStringLiteral("DfltInventoryGLAccount")};
    // Row i has a number box, a lookup combo and a "..." button, all bound to kAccountFields[i].
    // The number boxes are kept out of edits_ and are refreshed by dataChanged on their own.
    for (int i = 0; i < 3; ++i) {
        ag->addWidget(new QLabel(captions[i], accounts), i, 0);
        editAccount[i] = new QLineEdit(accounts);
        editAccount[i]->setObjectName(QStringLiteral("edit") + names[i]);
        ui::limitToWidth(editAccount[i], 10);
        // Wide enough to show a whole account number.
        editAccount[i]->setFixedWidth(ui::editWidth(editAccount[i], 10));
        // The account number is read when the box is left, by accountEditExit.
        ui::takeWhenLeft(editAccount[i], [this, i] { accountEditExit(i); });
        cboAccount[i] = new ui::LookupCombo(accounts);
        cboAccount[i]->setObjectName(QStringLiteral("cbo") + names[i]);
        cboAccount[i]->setNoneByDelete(true);
        // The account taken (none by Delete) goes into the record, and the
        // number box beside the combo shows its number; where the record
        // does not take it, the row shows again the account it holds.
        connect(cboAccount[i], &ui::LookupCombo::keyChosen, this, guarded([this, i] {
                    // A refusal is shown here rather than by the outer guard so that the return
                    // skips the row's refresh; the window's refresh is handed to showAgainQuietly
                    // with the caught exception.
                    try {
                        setField(kAccountFields[i], cboAccount[i]->chosenKey());
                    } catch (const std::exception& e) {
                        ui::showFailure(e);
                        ui::showAgainQuietly([this] { dataChanged(); }, std::current_exception());
                        return;
                    }
                    // On success this row's number box is rewritten even if it still held typed
                    // text.
                    dataChanged(editAccount[i]);
                }));
        // Room for 50 characters, since the combo shows account names, plus the drop-down's scroll
        // bar.
        cboAccount[i]->setMinimumWidth(ui::editWidth(cboAccount[i], 50) + cboAccount[i]->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
        btnAccount[i] = new QPushButton(QStringLiteral("..."), accounts);
        btnAccount[i]->setObjectName(QStringLiteral("btn") + names[i]);
        btnAccount[i]->setFixedWidth(ellipsisWidth(btnAccount[i]));
        connect(btnAccount[i], &QPushButton::clicked, this, guarded([this, i] { btnAccountClick(i); }));
        ag->addWidget(editAccount[i], i, 1);
        ag->addWidget(cboAccount[i], i, 2);
        ag->addWidget(btnAccount[i], i, 3);
    }
    arBox->addWidget(accounts);
    arBox->addStretch();

    auto* notes = new QWidget(pages);
    notes->setObjectName(QStringLiteral("tabNotes"));
    pages->addTab(notes, QStringLiteral("Notes"));
    auto* nb = new QVBoxLayout(notes);
    memoNotes = new QPlainTextEdit(notes);
    memoNotes->setObjectName(QStringLiteral("memoNotes"));
    memoNotes->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    memoNotes->setContextMenuPolicy(Qt::ActionsContextMenu);
    // A checkable "Word Wrap" entry in the memo's context menu, on at start; the horizontal scroll
    // bar appears only while wrapping is off.
    auto* wrap = new QAction(QStringLiteral("Word Wrap"), memoNotes);
    wrap->setObjectName(QStringLiteral("mnuWordWrap"));
    wrap->setCheckable(true);
    wrap->setChecked(true);
    memoNotes->addAction(wrap);
    connect(wrap, &QAction::toggled, this, [this](bool on) {
        memoNotes->setLineWrapMode(on ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
        memoNotes->setHorizontalScrollBarPolicy(on ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    });
    // dataChanged sets the memo with its signals blocked. The comparison also skips writes when
    // the memo already matches the record, so showing the notes alone never puts the table into
    // edit.
    connect(memoNotes, &QPlainTextEdit::textChanged, this, guarded([this] {
                if (memoNotes->toPlainText() != tblCompany_->asString(QStringLiteral("Notes")))
                    setField(QStringLiteral("Notes"), memoNotes->toPlainText());
            }));
    nb->addWidget(memoNotes);
}

QLineEdit* TfrmCompany::fieldEdit(const QString& field) const
{
    // A linear search of edits_. It returns nullptr for a field without a box there, such as the
    // account fields, and callers check for that.
    for (const auto& [edit, name] : edits_)
        if (name == field) return edit;
    return nullptr;
}

void TfrmCompany::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // FormShow runs on the first show only; later shows, e.g. after the window is restored from a
    // minimised state, keep the current state.
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
}

void TfrmCompany::FormShow()
{
    pages->setCurrentIndex(0);
    editCompanyName->setFocus();
    db::Table& t = *tblCompany_;
    t.refresh();
    // A company database without a company row gets one inserted in memory only. It is posted only
    // if the user changes it and saves; otherwise closeEvent cancels it.
    if (t.isEmpty() && t.state() != db::Table::State::Insert) {
        t.insert();
        t.setValue(QStringLiteral("CompanyNo"), 1);
        t.setValue(kFiscalYear, clock().today().year());
        t.setValue(QStringLiteral("APInvPONumbers"), false);
        t.setValue(QStringLiteral("APInvDescriptions"), false);
    }
    // The "..." buttons work only where the host allows opening the currency and GL account
    // windows.
    btnCurrency->setEnabled(host_.canOpenWindowOn(QStringLiteral("frmCurrencies")));
    for (QPushButton* b : btnAccount) b->setEnabled(host_.canOpenWindowOn(QStringLiteral("frmGLAccounts")));
    fillLookups();
    dataChanged();
}

void TfrmCompany::fillLookups()
{
    db::Database* db = &tblCompany_->database();
    ui::fillLookup(cboCurrency, *db, lookups::currencies());
    for (ui::LookupCombo* c : cboAccount) ui::fillLookup(c, *db, lookups::accounts());
}

QString TfrmCompany::accountNumber(const QVariant& id) const
{
    // A null id gives empty text, and so does an id with no GLAccnt row.
    if (id.isNull()) return {};
    db::Query q(tblCompany_->database());
    q.lines() << QStringLiteral(R"(SELECT "GLAccount" FROM "GLAccnt" WHERE "GLAccountID" = :id)");
    q.bind(QStringLiteral("id"), id);
    q.open();
    return q.next() ? q.asString(QStringLiteral("GLAccount")) : QString();
}

QString TfrmCompany::shownText(const QLineEdit* edit, const QString& field) const
{
    const db::Table& t = *tblCompany_;
    // Years show four digits and are typed as two: the box holding the focus
    // shows what is typed.
    if (kYearFields.contains(field))
        return edit->hasFocus() ? twoDigitYearText(t.value(field)) : (t.isNull(field) ? QString() : QString::number(t.asInteger(field)));
    if (kPeriodFields.contains(field)) return t.isNull(field) ? QString() : QString::number(t.asInteger(field));
    return t.asString(field);
}

namespace {
// A box read when left that still shows typed text the form has not taken.
bool holdsTyping(const QLineEdit* edit)
{
    // A box that was not registered as a typed box has no TypedBox and counts as holding no
    // typing.
    const ui::TypedBox* box = ui::TypedBox::of(edit);
    return box && box->typed();
}
} // namespace

// taken is the box just read, refreshed even though it still counts as typed; every other box with
// pending typing is left alone until it is read.
void TfrmCompany::dataChanged(const QLineEdit* taken)
{
    const db::Table& t = *tblCompany_;
    for (const auto& [edit, field] : edits_) {
        // Another box still showing typed text keeps it: it is read when left, or by OK.
        if (edit != taken && holdsTyping(edit)) continue;
        const QString text = shownText(edit, field);
        if (edit->text() != text) edit->setText(text);
        // Cleared so that the deferred refresh in eventFilter, which rewrites only unmodified
        // boxes, may switch this box between two and four digits.
        edit->setModified(false);
    }
    // Year-End is offered only once a positive fiscal year is stored.
    btnYearEnd->setEnabled(t.asInteger(kFiscalYear) > 0);
    chkAPInvPONumbers->setChecked(t.asBoolean(QStringLiteral("APInvPONumbers")));
    chkAPInvDescriptions->setChecked(t.asBoolean(QStringLiteral("APInvDescriptions")));
    const QString notes = t.asString(QStringLiteral("Notes"));
    if (memoNotes->toPlainText() != notes) {
        const QSignalBlocker block(memoNotes);
        memoNotes->setPlainText(notes);
    }
    const QVariant currency = t.value(QStringLiteral("DefaultCurrencyID"));
    // The stored key is handed to the combo as an int, or as an empty key for none.
    cboCurrency->chooseKey(currency.isNull() ? QVariant() : QVariant(currency.toInt()));
    for (int i = 0; i < 3; ++i) {
        const QVariant id = t.value(kAccountFields[i]);
        // The account number box follows the record unless it holds typing of its own that has not
        // been read yet.
        if (editAccount[i] == taken || !holdsTyping(editAccount[i])) editAccount[i]->setText(accountNumber(id));
        cboAccount[i]->chooseKey(id.isNull() ? QVariant() : QVariant(id.toInt()));
    }
}

void TfrmCompany::beginEdit()
{
    db::Table& t = *tblCompany_;
    // Only a browsing record is put into edit; in Insert or Edit state nothing is needed.
    if (t.state() != db::Table::State::Browse) return;
    for (;;) {
        try {
            t.edit();
            return;
        } catch (const std::exception& e) {
            // While host_.editError returns true for a failed edit, the edit is tried again; when
            // it returns false the error is rethrown to the widget's handler.
            if (!host_.editError(QStringLiteral("tblCompany"), e)) throw;
        }
    }
}

void TfrmCompany::setField(const QString& field, const QVariant& value)
{
    beginEdit();
    tblCompany_->setValue(field, value);
}

void TfrmCompany::validate(const QString& field, const QVariant& value)
{
    if (field == kFiscalYear) {
        // The check is skipped during year-end, which moves the year forward itself, and while
        // Cancel holds the focus, so leaving the box towards Cancel is not refused.
        if (yearEndClosing_ || btnCancel->hasFocus()) return;
        // With no company row yet, as for the first record being inserted, there is nothing whose
        // year could move forward.
        if (tblCompany_->database().tableEmpty(QStringLiteral("Company"))) return;
        if (!value.isNull()) checkFiscalYearForward(tblCompany_->database(), SavedFiscalYear, value.toInt());
        return;
    }
    for (const QString& f : kAccountFields) {
        // A null key (none chosen) passes; any other key must name an existing GLAccnt row.
        if (field != f || value.isNull()) continue;
        db::Query q(tblCompany_->database());
        q.lines() << QStringLiteral(R"(SELECT 1 FROM "GLAccnt" WHERE "GLAccountID" = :id)");
        q.bind(QStringLiteral("id"), value);
        q.open();
        if (!q.next()) throw UserError(QStringLiteral("GL Account not found"));
    }
}

void TfrmCompany::setYearText(const QString& field, const QString& text)
{
    QLineEdit* edit = fieldEdit(field);
    try {
        setField(field, twoDigitYear(text, yearFieldLabel(field)));
    } catch (...) {
        if (edit) edit->setFocus();
        throw;
    }
    dataChanged(edit);
}

void TfrmCompany::setPeriodText(const QString& field, const QString& text)
{
    QLineEdit* edit = fieldEdit(field);
    const QString label = kPeriodLabels.value(kPeriodFields.indexOf(field));
    const ui::TypedNumber<int> typed = ui::readWholeNumber(text, {.caption = label, .kind = ui::NumberKind::WholeNumber});
    QVariant value;
    // Entered when reading failed or a number was typed; an empty box skips it and stores null.
    if (!typed.ok() || typed.value) {
        const bool ok = typed.ok();
        const int n = typed.valueOr(0);
        // E.g. "13" or "0" is refused with "… The allowed range is 1 to 12"; an unreadable text is
        // refused with the reader's message.
        if (!ok || n < 1 || n > 12) {
            if (edit) edit->setFocus();
            if (!ok) throw UserError(typed.error);
            throw UserError(QStringLiteral("%1 is not a valid value for field '%2'. The allowed range is 1 to 12")
                                .arg(n)
                                .arg(kPeriodLabels.value(kPeriodFields.indexOf(field))));
        }
        value = n;
    }
    setField(field, value);
    dataChanged(edit);
}

void TfrmCompany::accountEditExit(int which)
{
    // Leaving towards Cancel takes nothing, so the cancel is not blocked by a bad number.
    if (btnCancel->hasFocus()) return;
    const QString text = editAccount[which]->text().trimmed();
    // Text equal to the stored account's number changes nothing, so leaving an untouched box never
    // starts an edit.
    if (text == accountNumber(tblCompany_->value(kAccountFields[which]))) return;
    if (text.isEmpty()) {
        setField(kAccountFields[which], QVariant());
    } else {
        db::Query q(tblCompany_->database());
        q.lines() << QStringLiteral(R"(SELECT "GLAccountID" FROM "GLAccnt" WHERE "GLAccount" = :n)");
        q.bind(QStringLiteral("n"), text);
        q.open();
        if (!q.next()) {
            editAccount[which]->setFocus();
            throw UserError(accountNotFoundMessage(text));
        }
        // The number is turned into its id, e.g. "4000" found as id 17 stores 17, and validate
        // checks that id again.
        setField(kAccountFields[which], q.asInteger(QStringLiteral("GLAccountID")));
    }
    dataChanged(editAccount[which]);
}

bool TfrmCompany::eventFilter(QObject* watched, QEvent* event)
{
    // A double click on the button panel restores the size recorded at construction.
    if (event->type() == QEvent::MouseButtonDblClick && watched->objectName() == QLatin1String("panelButtons")) {
        resize(designedSize_);
        return true;
    }
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        for (const auto& [edit, field] : edits_)
            if (watched == edit && kYearFields.contains(field)) {
                // Shown again once the focus has moved (after a typed year is
                // taken); only this box, as another may hold a refused typing.
                QTimer::singleShot(0, this, [this, e = QPointer<QLineEdit>(edit), f = field] {
                    if (e && !e->isModified() && e->text() != shownText(e, f)) e->setText(shownText(e, f));
                });
                break;
            }
    }
    return QWidget::eventFilter(watched, event);
}

void TfrmCompany::keyPressEvent(QKeyEvent* event)
{
    // Enter moves on, as Tab does; the notes memo and an open list keep their Enter.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Reached only for an Enter that no child widget took.
        focusNextChild();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TfrmCompany::beforePost()
{
    const db::Table& t = *tblCompany_;
    // A failing check shows the General page and focuses the box at fault; the throw stops the
    // post.
    if (t.asString(QStringLiteral("CompanyName")).isEmpty()) {
        pages->setCurrentIndex(0);
        editCompanyName->setFocus();
        throw UserError(QStringLiteral("Field 'Company Name' must have a value"));
    }
    const int year = t.asInteger(kFiscalYear);
    // E.g. a stored year of 2051 is refused here, while a forward move blocked by existing
    // transactions is refused earlier, in validate.
    if (year < 1989 || year > 2050) {
        pages->setCurrentIndex(0);
        editFiscalYear->setFocus();
        throw UserError(QStringLiteral("Fiscal Year must be between 1989 and 2050"));
    }
}

bool TfrmCompany::save()
{
    // Every box still showing typed text is taken first, or refused again.
    ui::takeTypedBoxes(this);
    db::Table& t = *tblCompany_;
    // A record in Browse state has nothing to post. Failures arrive as exceptions, so the result
    // is always true.
    if (t.state() != db::Table::State::Edit && t.state() != db::Table::State::Insert) return true;
    t.post();
    // After the post the host re-reads its own copy of the company record.
    host_.refreshCompanyRecord();
    return true;
}

void TfrmCompany::btnOKClick()
{
    save();
    // Reached only when save did not throw; closeEvent then finds the record in Browse and closes
    // without asking.
    close();
}

void TfrmCompany::btnCancelClick()
{
    // Discards the record's pending changes before the close, which may still ask about boxes
    // holding typed text.
    tblCompany_->cancel();
    close();
}

void TfrmCompany::closeEvent(QCloseEvent* event)
{
    db::Table& t = *tblCompany_;
    const auto state = t.state();
    // A box still showing typed text not taken counts as a change.
    if (state == db::Table::State::Edit || (state == db::Table::State::Insert && t.modified()) || ui::holdsTypedBoxes(this)) {
        const ui::Button answer = ui::messageBox(QStringLiteral("Do you want to save changes?"), ui::appTitle(),
                                                 ui::Yes | ui::No | ui::Cancel, ui::Icon::Question);
        if (answer == ui::Yes) {
            try {
                save();
            } catch (const std::exception& e) {
                ui::showFailure(e);
                event->ignore();
                return;
            }
        } else if (answer == ui::No) {
            t.cancel();
        } else {
            event->ignore();
            return;
        }
    } else if (state == db::Table::State::Insert) {
        t.cancel();
    }
    event->accept();
}

void TfrmCompany::btnYearEndClick()
{
    db::Table& t = *tblCompany_;
    // Pending changes must be posted first; declining leaves year-end undone.
    if (t.state() == db::Table::State::Edit) {
        if (ui::messageDlg(QStringLiteral("Changes must be saved before year-end can proceed...\nSave now?"), ui::DlgType::Confirmation,
                           ui::Yes | ui::No)
            != ui::Yes)
            return;
        save();
    }
    const YearEndRun& run = yearEndSlot();
    // An installed runner replaces the dialog; either way, false means the year-end was not
    // carried out and nothing more happens.
    const bool carried = run ? run(this) : (new TfrmYearEnd(company(), t.asInteger(kFiscalYear), this))->exec() == QDialog::Accepted;
    if (!carried) return;
    editCompanyName->setFocus();
    const int year = t.asInteger(kFiscalYear);
    if (ui::messageDlg(yearEndCloseQuestion(year), ui::DlgType::Confirmation, ui::Yes | ui::No) != ui::Yes) return;
    // yearEndClosing_ lets validate accept the forward move of the year; it is reset on failure as
    // well as on success.
    yearEndClosing_ = true;
    try {
        beginEdit();
        closeFiscalYear(t);
    } catch (...) {
        yearEndClosing_ = false;
        throw;
    }
    // The year the record now holds becomes the baseline for later typing, e.g. closing 2024 sets
    // SavedFiscalYear to 2025.
    SavedFiscalYear = year + 1;
    yearEndClosing_ = false;
    dataChanged();
}

void TfrmCompany::btnCurrencyClick()
{
    // Opens the currency window on the record's default currency.
    host_.openWindowOn(QStringLiteral("frmCurrencies"), tblCompany_->asInteger(QStringLiteral("DefaultCurrencyID")));
}

void TfrmCompany::btnAccountClick(int which)
{
    // Opens the GL account window on the account held in row which.
    host_.openWindowOn(QStringLiteral("frmGLAccounts"), tblCompany_->asInteger(kAccountFields[which]));
}

} // namespace kt7::database

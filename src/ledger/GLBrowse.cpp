/*
 * Holds what the ledger browsers share. Filter years and periods are parsed into fixed ranges or
 * rejected with a UserError. It also provides the account type words, the company's fiscal year, a
 * cache of account and sub-account numbers and names, and AllNumberBox. AllNumberBox keeps an edit
 * and an "All" check in step. The flag writing_ marks changes the box makes itself, so allToggled
 * does not overwrite the text. An event filter on the edit handles leaving it and the arrow keys.
 * Callers read the box through value() or checkedValue(), both parsed by the kind's rule.
 */
#include "ledger/GLBrowse.h"

#include "database/CompanyDatabase.h"
#include "ledger/JVReport.h"
#include "platform/db/Query.h"
#include "platform/system/Error.h"
#include "platform/ui/FieldWidth.h"

#include <QCheckBox>
#include <algorithm>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace kt7::ledger {

namespace {

// Shown while All is checked. It fails toInt, which is how step() tells that the edit holds no
// number.
const QString kAll = QStringLiteral("<All>");

// The text is trimmed and must be a whole number within low to high inclusive. For example, " 7 "
// gives 7, while "7.5" or an empty text gives nullopt.
std::optional<int> wholeNumber(const QString& text, int low, int high)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    if (!ok || v < low || v > high) return std::nullopt;
    return v;
}

} // namespace

int parseFilterYear(const QString& text)
{
    if (auto v = wholeNumber(text, 0, 2050)) return *v;
    throw UserError(QStringLiteral("'%1' is not a valid year...\nEnter a year from 0 to 2050").arg(text));
}

int parseFilterPeriod(const QString& text)
{
    if (auto v = wholeNumber(text, 1, 12)) return *v;
    throw UserError(QStringLiteral("'%1' is not a valid period...\nEnter a period from 1 to 12").arg(text));
}

QStringList accountTypeWords()
{
    return {QStringLiteral("Asset"), QStringLiteral("Liability"), QStringLiteral("Revenue"), QStringLiteral("Expense"),
            QStringLiteral("Equity")};
}

QString accountTypeWord(int accountType)
{
    // Types 1 to 5 index the list from 0, so 3 gives "Revenue"; 0, 6 or a negative value gives an
    // empty string.
    return accountType >= 1 && accountType <= 5 ? accountTypeWords().at(accountType - 1) : QString();
}

int companyFiscalYear(db::Database& db)
{
    db::Query q(db);
    // Only the first Company row by CompanyNo is read; no row at all gives 0.
    q.lines() << R"(SELECT "FiscalYear" FROM "Company" ORDER BY "CompanyNo")";
    q.open();
    return q.next() ? q.asInteger(QStringLiteral("FiscalYear")) : 0;
}

// ---------------------------------------------------------------- AccountNames

void AccountNames::reload(db::Database& db)
{
    // Clearing first drops accounts that have been deleted since the last reload.
    accounts_.clear();
    db::Query a(db);
    a.lines() << R"(SELECT "GLAccountID", "GLAccount", "AccountName" FROM "GLAccnt")";
    for (a.open(); a.next();)
        accounts_.insert(a.asInteger(QStringLiteral("GLAccountID")),
                         {a.asString(QStringLiteral("GLAccount")), a.asString(QStringLiteral("AccountName"))});
    for (int d = 0; d < 3; ++d) {
        subs_[d].clear();
        db::Query s(db);
        // Tables GLAcSub1 to GLAcSub3 fill subs_[0] to subs_[2].
        s.lines() << QStringLiteral(R"(SELECT "SubAccountID", "SubAccount", "SubAccountName" FROM "GLAcSub%1")").arg(d + 1);
        for (s.open(); s.next();)
            subs_[d].insert(s.asInteger(QStringLiteral("SubAccountID")),
                            {s.asString(QStringLiteral("SubAccount")), s.asString(QStringLiteral("SubAccountName"))});
    }
}

QString AccountNames::subCode(int dimension, int id) const
{
    // Dimensions are 1 to 3. An id of 0 means no sub-account and gives an empty text, and an
    // unknown id reads a default Entry, which is also empty.
    return dimension >= 1 && dimension <= 3 && id ? subs_[dimension - 1].value(id).number : QString();
}

QString AccountNames::subName(int dimension, int id) const
{
    return dimension >= 1 && dimension <= 3 && id ? subs_[dimension - 1].value(id).name : QString();
}

QString AccountNames::withSubs(int glAccountId, int sub1, int sub2, int sub3) const
{
    return accountWithSubs(number(glAccountId), subCode(1, sub1), subCode(2, sub2), subCode(3, sub3));
}

QString AccountNames::nameWithSubs(int glAccountId, int sub1, int sub2, int sub3) const
{
    return ledger::nameWithSubs(name(glAccountId), subName(1, sub1), subName(2, sub2), subName(3, sub3));
}

QString nameWithSubs(const QString& accountName, const QString& sub1, const QString& sub2, const QString& sub3)
{
    // Empty names are skipped, so "Cash", "", "East", "" gives "Cash - East".
    QString s = accountName;
    for (const QString& n : {sub1, sub2, sub3})
        if (!n.isEmpty()) s += QStringLiteral(" - ") + n;
    return s;
}

// ---------------------------------------------------------------- AllNumberBox

AllNumberBox::AllNumberBox(Kind kind, const QString& editName, const QString& upDownName, const QString& checkName, QWidget* parent)
    : QWidget(parent), kind_(kind)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    edit = new QLineEdit;
    edit->setObjectName(editName);
    ui::limitToWidth(edit, 10);
    // The edit is wide enough for "<All>" plus two digits, with a 12-pixel margin.
    edit->setFixedWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("<All>99")) + 12);
    edit->setText(kAll);
    // The filter on the edit is what catches FocusOut and the Up and Down keys.
    edit->installEventFilter(this);
    row->addWidget(edit);
    auto* arrows = new QWidget;
    arrows->setObjectName(upDownName);
    auto* col = new QVBoxLayout(arrows);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    up = new QToolButton;
    up->setArrowType(Qt::UpArrow);
    down = new QToolButton;
    down->setArrowType(Qt::DownArrow);
    // The arrows are named for assistive technology as they step.
    const QString what = kind == Kind::Year ? QStringLiteral("year") : QStringLiteral("period");
    up->setAccessibleName(QStringLiteral("Next %1").arg(what));
    down->setAccessibleName(QStringLiteral("Previous %1").arg(what));
    for (QToolButton* b : {up, down}) {
        // With no focus on the arrows, the edit keeps focus. Auto-repeat keeps stepping while an
        // arrow is held down.
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoRepeat(true);
        b->setFixedSize(16, 11);
        col->addWidget(b);
    }
    row->addWidget(arrows);
    chkAll = new QCheckBox(QStringLiteral("All"));
    chkAll->setObjectName(checkName);
    chkAll->setChecked(true);
    row->addWidget(chkAll);
    row->addStretch(1);

    // textEdited fires only for the user's typing, never for setText. Unchecking All under
    // writing_ keeps allToggled from replacing the text being typed.
    connect(edit, &QLineEdit::textEdited, this, [this] {
        writing_ = true;
        chkAll->setChecked(false);
        writing_ = false;
    });
    connect(chkAll, &QCheckBox::toggled, this, [this](bool on) { allToggled(on); });
    connect(up, &QToolButton::clicked, this, [this] { step(1); });
    connect(down, &QToolButton::clicked, this, [this] { step(-1); });
}

bool AllNumberBox::all() const { return chkAll->isChecked(); }

void AllNumberBox::setAll(bool all)
{
    // Unchecking here is not marked by writing_, so allToggled proposes a value unless the edit
    // has focus.
    chkAll->setChecked(all);
    if (all) edit->setText(kAll);
}

void AllNumberBox::setValue(int value)
{
    // writing_ stops allToggled from proposing its own value before the given one is shown.
    writing_ = true;
    chkAll->setChecked(false);
    writing_ = false;
    edit->setText(QString::number(value));
}

std::optional<int> AllNumberBox::value() const
{
    if (all()) return std::nullopt;
    return kind_ == Kind::Year ? parseFilterYear(edit->text()) : parseFilterPeriod(edit->text());
}

std::optional<int> AllNumberBox::checkedValue()
{
    // The focus and selection happen before the rethrow, so the caller reports the error while the
    // bad text is ready to be retyped.
    try {
        return value();
    } catch (...) {
        edit->setFocus();
        edit->selectAll();
        throw;
    }
}

void AllNumberBox::allToggled(bool checked)
{
    // Nothing changes when the box made the change itself or while the user is in the edit, so
    // typed text survives.
    if (writing_ || edit->hasFocus()) return;
    if (checked) {
        edit->setText(kAll);
    } else if (kind_ == Kind::Period) {
        edit->setText(QStringLiteral("1"));
    } else {
        // Any failure to read the fiscal year is swallowed; no company or a year of 0 gives 1997.
        int year = 0;
        try {
            if (auto* db = database::currentCompany()) year = companyFiscalYear(*db);
        } catch (...) {
        }
        edit->setText(QString::number(year > 0 ? year : 1997));
    }
}

void AllNumberBox::editExit()
{
    // A blank edit turns back into All. writing_ keeps allToggled from running a second time for
    // the same change.
    if (edit->text().trimmed().isEmpty()) {
        edit->setText(kAll);
        writing_ = true;
        chkAll->setChecked(true);
        writing_ = false;
    }
}

void AllNumberBox::step(int delta)
{
    writing_ = true;
    chkAll->setChecked(false);
    writing_ = false;
    edit->setFocus();
    // These are the same ranges as parseFilterYear and parseFilterPeriod.
    const int low = kind_ == Kind::Year ? 0 : 1, high = kind_ == Kind::Year ? 2050 : 12;
    bool ok = false;
    const int current = edit->text().trimmed().toInt(&ok);
    int next = 0;
    // Text that is not a number, such as "<All>", is not stepped. It starts at the fiscal year, or
    // 1997, or period 1 instead.
    if (!ok) {
        // A click on "<All>" starts at the fiscal year (or period 1).
        int year = 0;
        if (kind_ == Kind::Year) {
            try {
                if (auto* db = database::currentCompany()) year = companyFiscalYear(*db);
            } catch (...) {
            }
        }
        next = kind_ == Kind::Year ? (year > 0 ? year : 1997) : 1;
    } else {
        // Steps stop at the range ends: Up on "2050" stays 2050, and Down on period "1" stays 1.
        next = std::clamp(current + delta, low, high);
    }
    edit->setText(QString::number(next));
    edit->selectAll();
}

AllNumberBox::State AllNumberBox::state() const { return {all(), edit->text()}; }

void AllNumberBox::restore(const State& s)
{
    // writing_ stops an unchecked state from being overwritten by a proposed value; the saved text
    // is then put back exactly.
    writing_ = true;
    chkAll->setChecked(s.all);
    writing_ = false;
    edit->setText(s.text);
}

bool AllNumberBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == edit && event->type() == QEvent::FocusOut) editExit();
    // Up and Down step the value and are consumed, so the QLineEdit never receives them.
    if (watched == edit && event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        if (k->key() == Qt::Key_Up || k->key() == Qt::Key_Down) {
            step(k->key() == Qt::Key_Up ? 1 : -1);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace kt7::ledger

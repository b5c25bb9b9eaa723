/*
 * Implements the date edit and the process-wide picker and default parser, both kept in
 * function-local statics shared by every edit. An edit holds the date it last showed (held_) and
 * the text shown for it (shown_). date() returns held_ until the text differs, then reads the text
 * through a parse function or the display format. typedDate and commitTyped build on date();
 * stepDays and openCalendar read through readForCommand, so a bad text is reported rather than
 * raised.
 */
#include "platform/ui/DateEdit.h"

#include "platform/system/Clock.h"
#include "platform/system/Error.h"
#include "platform/ui/Application.h"
#include "platform/ui/TypedBoxes.h"

#include <QAction>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QRegularExpression>
#include <QStyle>

namespace kt7::ui {
namespace {

// Built on first use; an empty function means no picker is installed, and openCalendar then skips
// the dialog.
DatePicker& pickerSlot()
{
    static DatePicker picker;
    return picker;
}

QString defaultFormat()
{
    QString f = QLocale().dateFormat(QLocale::ShortFormat);
    // Widens a two-digit year: "M/d/yy" becomes "M/d/yyyy"; a format that already holds "yyyy" is
    // kept.
    if (!f.contains(QLatin1String("yyyy"))) f.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return f;
}

// True for an empty text or one of separators only ("  /  /    "), which date() reads as no date.
bool holdsNoDate(const QString& text)
{
    for (QChar c : text)
        if (c.isLetterOrNumber()) return false;
    return true;
}

bool holdsLetter(const QString& text)
{
    for (QChar c : text)
        if (c.isLetter()) return true;
    return false;
}

// Reads text written in `format`. A two-digit year stands for 1950-2049, the
// window typed digit dates use. The year is widened before the date is read,
// so a day that exists only in the windowed year ("29 Feb 00") reads back.
QDate readDisplayed(const QString& text, const QString& format)
{
    const QString t = text.trimmed();
    const qsizetype yearAt = format.indexOf(QLatin1String("yy"));
    if (yearAt < 0 || format.contains(QLatin1String("yyyy"))) return QLocale().toDate(t, format);
    // Which of the format's number fields the year is (a month by name is no number).
    static const QRegularExpression field(QStringLiteral("d+|M+|y+"));
    // Counts the number fields before the year; a month name (MMM or longer) has no digits in the
    // text, so it is skipped. For "dd MMM yy" the year is digit group 1.
    int index = 0;
    for (auto it = field.globalMatch(format); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.capturedStart() == yearAt) break;
        if (!(m.captured().startsWith(QLatin1Char('M')) && m.capturedLength() >= 3)) ++index;
    }
    static const QRegularExpression digits(QStringLiteral("\\d+"));
    int n = 0;
    // In "29 Feb 00" group 1 is "00"; it becomes 2000, and "29 Feb 2000" is read with "dd MMM
    // yyyy". A year group not of two digits, or too few groups, gives a null date.
    for (auto it = digits.globalMatch(t); it.hasNext(); ++n) {
        const QRegularExpressionMatch m = it.next();
        if (n != index) continue;
        if (m.capturedLength() != 2) return {};
        const int yy = m.captured().toInt();
        QString wide = t;
        wide.replace(m.capturedStart(), 2, QString::number(windowedYear(yy)));
        QString wideFormat = format;
        wideFormat.replace(yearAt, 2, QStringLiteral("yyyy"));
        return QLocale().toDate(wide, wideFormat);
    }
    return {};
}

} // namespace

void setDatePicker(DatePicker picker) { pickerSlot() = std::move(picker); }

const DatePicker& datePicker() { return pickerSlot(); }

// While empty, an edit without its own parser reads every text in the display format.
static DateParser& defaultParserSlot()
{
    static DateParser parser;
    return parser;
}

void setDefaultDateParser(DateParser parser) { defaultParserSlot() = std::move(parser); }

QString invalidDateMessage(const QString& text) { return QLatin1Char('\'') + text + QLatin1String("' is not a valid date"); }

QString yearRangeMessage(const QString& text)
{
    return invalidDateMessage(text) + QStringLiteral(": enter a year from %1 to %2").arg(FirstTypedYear).arg(LastTypedYear);
}

DateEdit::DateEdit(QWidget* parent) : QLineEdit(parent), format_(defaultFormat())
{
    calendarAction_ = addAction(style()->standardIcon(QStyle::SP_FileDialogDetailedView), QLineEdit::TrailingPosition);
    calendarAction_->setObjectName(QStringLiteral("actCalendar"));
    calendarAction_->setToolTip(tr("Calendar"));
    connect(calendarAction_, &QAction::triggered, this, &DateEdit::openCalendar);
}

void DateEdit::setDisplayFormat(const QString& format) { format_ = format; }

void DateEdit::setParser(DateParser parser) { parser_ = std::move(parser); }

// 49 gives 2049; 50 gives 1950.
int windowedYear(int twoDigitYear) { return twoDigitYear < 50 ? 2000 + twoDigitYear : 1900 + twoDigitYear; }

void checkFullYear(int year, const QString& text)
{
    // Years 1899 and 2050 are taken as typed; 1930 and 2051 raise UserError.
    if (year >= 1900 && (year < FirstTypedYear || year > LastTypedYear)) throw UserError(yearRangeMessage(text));
}

QDate DateEdit::date() const
{
    const QString t = text();
    // Unchanged text gives back the held date unread, so its century survives a two-digit display.
    if (t == shown_) return held_;
    if (holdsNoDate(t)) return {};
    // Text with a month name is read in the display format, so every date the
    // edit shows reads back; digit dates go through the parse function.
    const DateParser& parse = parser_ ? parser_ : defaultParserSlot();
    // Digit-only text goes to the parser; text with letters tries the display format first and
    // falls back to the parser.
    if (parse && !holdsLetter(t)) return parse(t);
    const QDate d = readDisplayed(t, format_);
    if (d.isValid()) {
        // A "yy" format has already windowed its year into 1950-2049, so only a four-digit one
        // needs the check.
        if (format_.contains(QLatin1String("yyyy"))) checkFullYear(d.year(), t); // a full year typed with the month's name
        return d;
    }
    if (parse) return parse(t);
    throw UserError(invalidDateMessage(t));
}

// Sets held_ and shown_ together, so isTyped() stays false until the user edits again.
void DateEdit::setDate(QDate date) { showDate(date, date.isValid() ? QLocale().toString(date, format_) : QString()); }

void DateEdit::showDate(QDate date, const QString& text)
{
    held_ = date;
    shown_ = text;
    setText(text);
}

QDate DateEdit::typedDate()
{
    try {
        const QDate d = date();
        if (!d.isValid() && required_) throw UserError(invalidDateMessage(text()));
        return d;
    } catch (const UserError&) {
        // Focus and selection return to the refused text before the caller shows the error.
        setFocus(Qt::OtherFocusReason);
        selectAll();
        throw;
    }
}

std::optional<QDate> DateEdit::typedChange()
{
    if (!isTyped()) return std::nullopt;
    return typedDate();
}

void DateEdit::commitTyped()
{
    const std::optional<QDate> d = typedChange();
    if (!d) return;
    setDate(*d);
    emit dateEdited(*d);
}

void DateEdit::leave()
{
    // A refusal is shown here, not thrown out of the focus event.
    if (!isVisible() || !isEnabled() || isReadOnly() || !isTyped()) return;
    try {
        commitTyped();
    } catch (const std::exception& e) {
        showFailure(e);
    }
}

void DateEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // Leaving the edit as every typed box is left (TypedBoxes.h).
    switch (leavingBy(this, event)) {
    case Leaving::Now: leave(); return;
    case Leaving::AfterClick: readAfterClick(this, [this] { leave(); }); return;
    case Leaving::Nothing: return;
    }
}

std::optional<QDate> DateEdit::readForCommand()
{
    try {
        return date();
    } catch (const UserError& e) {
        showFailure(e);
        return std::nullopt;
    }
}

void DateEdit::stepDays(int days)
{
    const auto current = readForCommand();
    if (!current) return;
    // An empty edit starts from today; from 31 Jan, "+" gives 1 Feb.
    const QDate from = current->isValid() ? *current : clock().today();
    const QDate to = from.addDays(days);
    setDate(to);
    emit dateEdited(to);
}

void DateEdit::openCalendar()
{
    const auto current = readForCommand();
    if (current && datePicker()) {
        const QDate start = current->isValid() ? *current : clock().today();
        if (const auto picked = datePicker()(this, caption_, start)) {
            setDate(*picked);
            emit dateEdited(*picked);
        }
    }
    setFocus();
    selectAll();
}

void DateEdit::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && (event->modifiers() & Qt::ControlModifier)) {
        event->accept();
        openCalendar();
        return;
    }
    // Matched by typed text, so main-key and keypad "+" and "-" both step and never enter the
    // text.
    if (event->text() == QLatin1String("+") || event->text() == QLatin1String("-")) {
        event->accept();
        stepDays(event->text() == QLatin1String("+") ? 1 : -1);
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void DateEdit::mouseDoubleClickEvent(QMouseEvent* event)
{
    event->accept();
    openCalendar();
}

} // namespace kt7::ui

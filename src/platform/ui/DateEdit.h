#pragma once
// The date edit of the document forms, filters and report dialogs, and the one
// reader of a typed date: typed text becomes a date through a parse function,
// "+" and "-" move the date one day forward or back (an empty date starts from
// today), and Ctrl+Enter, a double-click or the calendar button opens the
// date-picking dialog under the edit.
//
// The edit holds a date: the one the program (setDate) or an earlier take last
// showed. Its text is read only when the user has changed it since; otherwise
// the edit gives back the date it holds, whatever the display format shows, so
// a date shown with a two-digit year keeps its century.
//
// Typed text is read when the user leaves the edit (Tab, Shift+Tab, a click on
// another control of the window, a command button among them; not towards
// Cancel) and when a command takes it (OK, Preview):
// a date is taken and shown in the display format; text that is no date is
// refused with "'<text>' is not a valid date", the focus stays on the edit and
// the window keeps the date it had. Nothing else ever stands in for the text.
#include <QDate>
#include <QLineEdit>
#include <QString>
#include <functional>
#include <optional>

class QAction;

namespace kt7::ui {

// Turns typed text into a date; throws kt7::UserError for text that is no date.
using DateParser = std::function<QDate(const QString& text)>;

// Shows the date-picking dialog captioned `caption`, starting at `start`, placed
// just under `anchor`; returns the picked date, or nothing when cancelled.
using DatePicker = std::function<std::optional<QDate>(QWidget* anchor, const QString& caption, QDate start)>;

// The picker every date edit uses; the shell installs its calendar dialog at
// start-up. Without one, the calendar commands do nothing.
void setDatePicker(DatePicker picker);
const DatePicker& datePicker();

// The parse function of every date edit that has none of its own; the shell
// installs the program's windowed date entry at start-up.
void setDefaultDateParser(DateParser parser);

// The century of a year typed with one or two digits: 50 to 99 are 1950 to
// 1999, 0 to 49 are 2000 to 2049. A year typed in full is never windowed.
int windowedYear(int twoDigitYear);

// The years a date typed with a full year may have besides those below 1900.
constexpr int FirstTypedYear = 1950;
constexpr int LastTypedYear = 2050;

// A year typed in full (three or four digits) in the date `text` is never
// moved: from 1950 to 2050, or below 1900, it is taken as typed; from 1900 to
// 1949 or above 2050 it is refused here (kt7::UserError, yearRangeMessage), so
// that every date typed fits a two-digit display.
void checkFullYear(int year, const QString& text);

// "'<text>' is not a valid date".
QString invalidDateMessage(const QString& text);
// "'<text>' is not a valid date: enter a year from 1950 to 2050".
QString yearRangeMessage(const QString& text);

class DateEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit DateEdit(QWidget* parent = nullptr);

    // The date the edit holds while its text is the one it showed for it;
    // else the date the text stands for: a null date when the text holds no
    // digit or letter (empty, or a blank mask). Throws kt7::UserError for text
    // that is no date.
    QDate date() const;
    // Holds the date and shows it in the display format; a null date clears the text.
    void setDate(QDate date);
    // Holds the date and shows it as `text`, another form of it (the typed
    // form an edit being edited shows); the edit gives back that date until
    // the user changes the text.
    void showDate(QDate date, const QString& text);
    // The user changed the text since the edit last showed its date.
    bool isTyped() const { return text() != shown_; }

    // Format of the shown date (Qt date format); default: the locale's short
    // date format with a four-digit year.
    QString displayFormat() const { return format_; }
    void setDisplayFormat(const QString& format);

    // The parse function for typed text. The default reads the display format.
    void setParser(DateParser parser);

    // An edit that requires a date refuses an empty text as no date (a report's
    // as-of date, a cheque run's dates); otherwise an empty text is read as no
    // date and the window's own rules say whether that will do.
    bool isRequired() const { return required_; }
    void setRequired(bool required) { required_ = required; }

    // The date, for a command that takes it (OK, Preview): the date the edit
    // holds, or, when the user changed the text, the date the text stands for
    // (a null date for an empty text the edit does not require). Text that is
    // no date puts the focus back on the edit, its text selected, and raises
    // kt7::UserError with the message.
    QDate typedDate();
    // The date typed and not yet taken: read as typedDate() reads it when the
    // text is not the one the edit showed for the date it holds; else nothing.
    std::optional<QDate> typedChange();
    // Takes a date typed and not yet taken as leaving the edit does: shows it
    // in the display format and gives it to the window through dateEdited.
    // Raises as typedDate() does.
    void commitTyped();

    // The calendar dialog's caption, the name of the date ("Transaction Date").
    QString calendarCaption() const { return caption_; }
    void setCalendarCaption(const QString& caption) { caption_ = caption; }

    // The calendar button inside the edit (objectName "actCalendar").
    QAction* calendarAction() const { return calendarAction_; }

public slots:
    // Moves the date by `days` (from today when empty); what "+" and "-" do.
    void stepDays(int days);
    // Opens the calendar at the edit's date (today when empty); OK takes the
    // picked date. The edit then has the focus with its text selected.
    void openCalendar();

signals:
    // The user changed the date: with "+", "-", the calendar, or by typing it
    // and leaving the edit (or by a command that took the typed date).
    void dateEdited(QDate date);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // Reads the date; a text that is no date is reported and gives nothing.
    std::optional<QDate> readForCommand();
    // Leaving the edit takes what was typed; a refusal is shown.
    void leave();

    QString format_;
    DateParser parser_;
    QString caption_;
    bool required_ = false;
    QDate held_;    // the date the edit holds
    QString shown_; // the text shown for it
    QAction* calendarAction_ = nullptr;
};

} // namespace kt7::ui

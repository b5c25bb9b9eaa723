#pragma once
// The date edit of the document forms and report dialogs: typed text becomes a
// date through a parse function, "+" and "-" move the date one day forward or
// back (an empty date starts from today), and Ctrl+Enter, a double-click or the
// calendar button opens the date-picking dialog under the edit.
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
using DatePicker =
    std::function<std::optional<QDate>(QWidget* anchor, const QString& caption, QDate start)>;

// The picker every date edit uses; the shell installs its calendar dialog at
// start-up. Without one, the calendar commands do nothing.
void setDatePicker(DatePicker picker);
const DatePicker& datePicker();

// The parse function of every date edit that has none of its own; the shell
// installs the program's windowed date entry at start-up.
void setDefaultDateParser(DateParser parser);

// "'<text>' is not a valid date".
QString invalidDateMessage(const QString& text);

class DateEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit DateEdit(QWidget* parent = nullptr);

    // The date the text stands for; a null date when the text holds no digit or
    // letter (empty, or a blank mask). Throws kt7::UserError for text that is no date.
    QDate date() const;
    // Shows the date in the display format; a null date clears the text.
    void setDate(QDate date);

    // Format of the shown date (Qt date format); default: the locale's short
    // date format with a four-digit year.
    QString displayFormat() const { return format_; }
    void setDisplayFormat(const QString& format);

    // The parse function for typed text. The default reads the display format.
    void setParser(DateParser parser);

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
    // The user changed the date with "+", "-" or the calendar.
    void dateEdited(QDate date);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    // Reads the date; a text that is no date is reported and gives nothing.
    std::optional<QDate> readForCommand();

    QString format_;
    DateParser parser_;
    QString caption_;
    QAction* calendarAction_ = nullptr;
};

} // namespace kt7::ui

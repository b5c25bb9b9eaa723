#pragma once
// The date-picking dialog of the date fields: one instance for the whole run,
// reused modally by every caller. Arrow keys move by a day or a week, Ctrl+Left
// and Ctrl+Right by a month; a click on a day or "Today" picks and closes.
#include <QDate>
#include <QDialog>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <optional>

class QCalendarWidget;
class QLabel;
class QPushButton;
class QToolButton;
class QKeyEvent;

namespace kt7::shell {

class TfrmCalendar : public QDialog {
    Q_OBJECT
public:
    explicit TfrmCalendar(QWidget* parent = nullptr);

    // Makes the date the calendar's current date; the grid shows its month.
    void SetDate(QDate date);
    // The calendar's current date.
    QDate GetDate() const;

    // The whole caller protocol: caption the dialog with the date's name, start at
    // `start` (today when null), place it just under `anchor` inside the screen,
    // show it modally; the picked date on OK, nothing on Cancel.
    std::optional<QDate> pick(QWidget* anchor, const QString& caption, QDate start);

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool handleKey(QKeyEvent* event);
    void moveMonths(int months);
    void moveDays(int days);
    void showTitle();
    void pickToday();

    QToolButton* btnPrevMonth_ = nullptr;
    QToolButton* btnNextMonth_ = nullptr;
    QLabel* lblTitle_ = nullptr;
    QCalendarWidget* Calendar1_ = nullptr;
    QPushButton* btnToday_ = nullptr;
    QPushButton* btnOK_ = nullptr;
    QPushButton* btnCancel_ = nullptr;
    QDate today_; // today as it was when the dialog was shown
};

// Makes every date edit open this dialog for its calendar commands.
void installCalendarPicker(TfrmCalendar& calendar);

} // namespace kt7::shell

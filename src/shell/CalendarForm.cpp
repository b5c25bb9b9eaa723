/*
 * A single calendar dialog, reused for every date pick. pick() sets the caption and start date,
 * optionally places the dialog under an anchor, runs it modally and returns the selected date only
 * when it is accepted. SetDate is the one path that changes the date, and it also refreshes the
 * title and the shown month; day and month moves, clicks and Today all go through it. Keys reach
 * handleKey both from keyPressEvent and from an event filter on every child, so arrows, Enter and
 * Escape act before the calendar grid handles them. installCalendarPicker gives the date edits a
 * callback that reaches the dialog through a QPointer.
 */
#include "shell/CalendarForm.h"
#include "platform/ui/Placement.h"

#include "platform/system/Clock.h"
#include "platform/ui/DateEdit.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTextCharFormat>
#include <QToolButton>
#include <QVBoxLayout>

namespace kt7::shell {

TfrmCalendar::TfrmCalendar(QWidget* parent) : QDialog(parent, Qt::Tool)
{
    setObjectName(QStringLiteral("frmCalendar"));
    setWindowTitle(QStringLiteral("Calendar"));
    setFont(QApplication::font());
    resize(186, 169);

    btnPrevMonth_ = new QToolButton(this);
    btnPrevMonth_->setObjectName(QStringLiteral("btnPrevMonth"));
    btnPrevMonth_->setArrowType(Qt::LeftArrow);
    btnPrevMonth_->setAutoRaise(true);
    btnNextMonth_ = new QToolButton(this);
    btnNextMonth_->setObjectName(QStringLiteral("btnNextMonth"));
    btnNextMonth_->setArrowType(Qt::RightArrow);
    btnNextMonth_->setAutoRaise(true);
    btnPrevMonth_->setAccessibleName(QStringLiteral("Previous month"));
    btnNextMonth_->setAccessibleName(QStringLiteral("Next month"));

    lblTitle_ = new QLabel(this);
    lblTitle_->setObjectName(QStringLiteral("lblTitle"));
    lblTitle_->setAlignment(Qt::AlignCenter);
    QFont titleFont = font();
    titleFont.setPixelSize(13);
    lblTitle_->setFont(titleFont);

    auto* top = new QWidget(this);
    top->setFixedHeight(30);
    auto* topLayout = new QHBoxLayout(top);
    topLayout->setContentsMargins(2, 2, 2, 2);
    topLayout->addWidget(btnPrevMonth_);
    topLayout->addWidget(lblTitle_, 1);
    topLayout->addWidget(btnNextMonth_);

    Calendar1_ = new QCalendarWidget(this);
    Calendar1_->setObjectName(QStringLiteral("Calendar1"));
    Calendar1_->setAccessibleName(QStringLiteral("Calendar"));
    // The widget's own navigation bar and date editing are turned off; the strip above takes the
    // bar's place.
    Calendar1_->setFirstDayOfWeek(Qt::Sunday);
    Calendar1_->setGridVisible(false);
    Calendar1_->setNavigationBarVisible(false);
    Calendar1_->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    Calendar1_->setHorizontalHeaderFormat(QCalendarWidget::ShortDayNames);
    Calendar1_->setDateEditEnabled(false);

    btnToday_ = new QPushButton(this);
    btnToday_->setObjectName(QStringLiteral("btnToday"));
    btnToday_->setAutoDefault(false);
    btnToday_->setText(QStringLiteral("Today"));

    // Enter and Escape act on these; the strip layout has no room for them.
    btnOK_ = new QPushButton(QStringLiteral("&OK"), this);
    btnOK_->setObjectName(QStringLiteral("btnOK"));
    btnOK_->setDefault(true);
    btnOK_->hide();
    btnCancel_ = new QPushButton(QStringLiteral("&Cancel"), this);
    btnCancel_->setObjectName(QStringLiteral("btnCancel"));
    btnCancel_->hide();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(top);
    layout->addWidget(Calendar1_, 1);
    layout->addWidget(btnToday_);

    connect(btnPrevMonth_, &QToolButton::clicked, this, [this] { moveMonths(-1); });
    connect(btnNextMonth_, &QToolButton::clicked, this, [this] { moveMonths(1); });
    // Keeps the title in step when the grid's own selection changes, not only through SetDate.
    connect(Calendar1_, &QCalendarWidget::selectionChanged, this, &TfrmCalendar::showTitle);
    // A click both selects the day and accepts, so pick() returns the clicked day.
    connect(Calendar1_, &QCalendarWidget::clicked, this, [this](QDate d) {
        SetDate(d);
        accept();
    });
    connect(btnToday_, &QPushButton::clicked, this, &TfrmCalendar::pickToday);
    connect(btnOK_, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel_, &QPushButton::clicked, this, &QDialog::reject);

    // The dialog's keys win over those of the grid and the buttons.
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);

    // Sets the title for the widget's initial selection before any SetDate call.
    showTitle();
}

void TfrmCalendar::SetDate(QDate date)
{
    // An invalid date leaves the selection, the page and the title unchanged.
    if (!date.isValid()) return;
    Calendar1_->setSelectedDate(date);
    // The page is set explicitly, so the grid shows the date's month even when it lies outside the
    // page on view.
    Calendar1_->setCurrentPage(date.year(), date.month());
    showTitle();
}

QDate TfrmCalendar::GetDate() const { return Calendar1_->selectedDate(); }

std::optional<QDate> TfrmCalendar::pick(QWidget* anchor, const QString& caption, QDate start)
{
    setWindowTitle(caption);
    // A null start falls back to today from clock().
    SetDate(start.isValid() ? start : clock().today());
    // Without an anchor, the dialog keeps the position it had last time.
    if (anchor) {
        adjustSize();
        ui::placeBelow(this, anchor);
    }
    // Escape, Cancel or closing the window all return nothing; only an accept yields a date.
    if (exec() != QDialog::Accepted) return std::nullopt;
    return GetDate();
}

void TfrmCalendar::showEvent(QShowEvent* event)
{
    // today_ is re-read on every showing, so a dialog kept open past midnight offers the new day
    // next time. pickToday uses this value, not the clock at the moment of the click.
    today_ = clock().today();
    btnToday_->setText(QStringLiteral("Today: ") + QLocale().toString(today_, QLocale::ShortFormat));
    QDialog::showEvent(event);
}

void TfrmCalendar::keyPressEvent(QKeyEvent* event)
{
    if (!handleKey(event)) QDialog::keyPressEvent(event);
}

bool TfrmCalendar::eventFilter(QObject* watched, QEvent* event)
{
    // Only while the dialog is visible are children's key presses routed here. A handled key is
    // swallowed; any other key goes on to the child.
    if (event->type() == QEvent::KeyPress && isVisible()) return handleKey(static_cast<QKeyEvent*>(event));
    return QDialog::eventFilter(watched, event);
}

bool TfrmCalendar::handleKey(QKeyEvent* event)
{
    // The keypad flag is masked so keypad arrows behave like the main arrows. ctrlOnly needs Ctrl
    // alone, so Ctrl+Shift+Left moves by one day.
    const auto mods = event->modifiers() & ~Qt::KeypadModifier;
    const bool ctrlOnly = mods == Qt::ControlModifier;
    switch (event->key()) {
    case Qt::Key_Left: ctrlOnly ? moveMonths(-1) : moveDays(-1); break;
    case Qt::Key_Right: ctrlOnly ? moveMonths(1) : moveDays(1); break;
    // Up and Down move a week whatever modifiers are held.
    case Qt::Key_Up: moveDays(-7); break;
    case Qt::Key_Down: moveDays(7); break;
    case Qt::Key_Return:
    case Qt::Key_Enter: accept(); break;
    case Qt::Key_Escape: reject(); break;
    default: return false;
    }
    event->accept();
    return true;
}

// For example, from 31 January in a leap year, Ctrl+Right lands on 29 February.
void TfrmCalendar::moveMonths(int months)
{
    // addMonths keeps the day, capped at the target month's last day.
    SetDate(GetDate().addMonths(months));
}

void TfrmCalendar::moveDays(int days) { SetDate(GetDate().addDays(days)); }

// Shows the month name and year in the user's locale, taken from the selected date.
void TfrmCalendar::showTitle() { lblTitle_->setText(QLocale().toString(GetDate(), QStringLiteral("MMMM, yyyy"))); }

void TfrmCalendar::pickToday()
{
    SetDate(today_);
    accept();
}

void installCalendarPicker(TfrmCalendar& calendar)
{
    // Once the dialog is destroyed, the picker returns nothing instead of reaching a dead object.
    QPointer<TfrmCalendar> dialog(&calendar);
    ui::setDatePicker([dialog](QWidget* anchor, const QString& caption, QDate start) -> std::optional<QDate> {
        if (!dialog) return std::nullopt;
        return dialog->pick(anchor, caption, start);
    });
}

} // namespace kt7::shell

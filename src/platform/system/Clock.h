#pragma once
// "Today" for the whole program. Tests pin it with setClock().
#include <QDate>
#include <QDateTime>

namespace kt7 {

class Clock {
public:
    virtual ~Clock() = default;
    virtual QDate today() const = 0;
    virtual QDateTime now() const = 0;
};

// The clock in use (the system clock unless a test installed another).
Clock& clock();
// Installs a clock (not owned); nullptr restores the system clock.
void setClock(Clock* c);

// A clock that always answers the same day; for tests.
class FixedClock : public Clock {
public:
    explicit FixedClock(QDate day) : day_(day) {}
    QDate today() const override { return day_; }
    QDateTime now() const override { return QDateTime(day_, QTime(12, 0)); }
    void setToday(QDate d) { day_ = d; }

private:
    QDate day_;
};

} // namespace kt7

/*
 * Holds the program-wide clock pointer, starting at the system clock; setClock swaps it, and
 * nullptr falls back to the system clock.
 */
#include "platform/system/Clock.h"

namespace kt7 {
namespace {
class SystemClock : public Clock {
public:
    QDate today() const override { return QDate::currentDate(); }
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};
SystemClock g_system;
Clock* g_clock = &g_system;
} // namespace

Clock& clock() { return *g_clock; }
void setClock(Clock* c) { g_clock = c ? c : &g_system; }

} // namespace kt7

#pragma once
// What every maintenance run (backup, pack and repair, import) does before it
// touches the company: it makes sure no other window is in use, and that no
// other session -- another workstation, program or connection -- has the
// company open. Exclusive use is held for the whole run, so nobody can open
// the company while its files are being copied or rebuilt.
#include "platform/db/Database.h"
#include "platform/ui/BusyCursor.h"

#include <QString>
#include <QStringList>
#include <QWidget>

namespace kt7::shell {

// "All forms must be closed before running this option" when a visible window
// other than the main window and `self` is open (nothing is released then);
// otherwise every window but the main window, `self` and the windows named in
// `kept` is destroyed (hidden single-instance windows are made anew by their
// next command).
void releaseOtherWindows(const QWidget* self, const QStringList& kept);

// Exclusive use of the open company, from construction until destruction (then
// back to shared use): the engine's guard with the refusal "No one else can be
// using " + the application title while any other session has the company
// open. Nested holders are counted, so an inner one never hands the company
// back to shared use before the outer one ends.
class ExclusiveUse : public db::ExclusiveUse {
public:
    explicit ExclusiveUse(db::Database& db);
};

// The refusal text of ExclusiveUse.
QString notExclusiveMessage();

// The hourglass over a maintenance run, restored however the run ends.
using HourglassCursor = ui::BusyCursor;

} // namespace kt7::shell

#include "ledger/JVWindows.h"

#include "ledger/JVsFilterForm.h"
#include "ledger/JVsForm.h"
#include "shell/ModuleWindows.h"

namespace kt7::ledger {

// GL > JVs: the journal voucher list, a single-instance window. The command
// refreshes an existing list, resets its filter dialog and shows it unfiltered.
void registerJVWindows()
{
    shell::WindowFactory jvs = shell::listFactory<TfrmJVs>();
    jvs.prepare = [](QWidget* w, bool) { static_cast<TfrmJVs*>(w)->setJVsFilter({}, false); };
    jvs.filterDialog = QStringLiteral("frmJVsFilter");
    jvs.reset = [](QWidget* w) { static_cast<TfrmJVsFilter*>(w)->btnResetClick(); };
    shell::registerWindowFactory(QStringLiteral("frmJVs"), jvs);

    // The filter dialog is opened by the list only; its entry carries the
    // reset the JVs command runs on it.
    shell::WindowFactory filter;
    filter.kind = shell::WindowKind::SingleInstance;
    filter.create = [] { return TfrmJVsFilter::instance(); };
    filter.reset = [](QWidget* w) { static_cast<TfrmJVsFilter*>(w)->btnResetClick(); };
    shell::registerWindowFactory(QStringLiteral("frmJVsFilter"), filter);
}

} // namespace kt7::ledger

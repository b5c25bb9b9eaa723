#include "sales/SalesWindows.h"

#include "platform/ui/Placement.h"

#include "sales/SalesHistoryFilterForm.h"
#include "sales/SalesHistoryForm.h"
#include "sales/SalesReportsForm.h"
#include "shell/ModuleWindows.h"

namespace kt7::sales {

// Sales Analysis > History: the filter dialog in front of the browser. The
// command closes a visible Sales History window, resets the dialog and shows
// it modally; its OK creates, filters and shows the window.
void registerSalesWindows()
{
    shell::WindowFactory filter;
    filter.kind = shell::WindowKind::SingleInstance;
    filter.create = [] { return new TfrmSalesHistoryFilter; };
    filter.reset = [](QWidget* w) { static_cast<TfrmSalesHistoryFilter*>(w)->btnResetClick(); };
    filter.browser = QStringLiteral("frmSalesHistory");
    shell::registerWindowFactory(QStringLiteral("frmSalesHistoryFilter"), filter);

    // Sales Analysis > Reports: the wizard, a single instance that starts
    // again at its list each time it is shown.
    shell::WindowFactory reports;
    reports.kind = shell::WindowKind::SingleInstance;
    reports.create = [] { return new TfrmSalesReports; };
    reports.prepare = [](QWidget* w, bool created) {
        if (created) ui::centreOnScreen(w);
    };
    shell::registerWindowFactory(QStringLiteral("frmSalesReports"), reports);
}

} // namespace kt7::sales

#pragma once
// What every printed list shares: the paper of the default printer (A4 or
// Letter), the page footer with the printing time and the page number, and
// the way a report reaches the preview window.
#include "platform/report/Report.h"

#include <functional>
#include <memory>

namespace kt7::shell {

// Letter, or A4 when the default printer's paper is A4.
void usePrinterPaper(report::Report& report);

// The page footer: a rule, "Printed at <date time>" and "Page <n>".
void addPrintedFooter(report::Report& report);

// Checks that a default printer exists (raising the program's message when
// not), builds the report under the hourglass and hands it to the preview.
void previewReport(const std::function<std::unique_ptr<report::Report>()>& build);

} // namespace kt7::shell

#include "receivables/ReceivablesWindows.h"

#include "receivables/TaxesForm.h"
#include "shell/ModuleWindows.h"

namespace kt7::receivables {

// AR > Taxes: the taxes list, a single-instance window refreshed when found.
void registerReceivablesWindows()
{
    shell::WindowFactory taxes;
    taxes.kind = shell::WindowKind::SingleInstance;
    taxes.create = [] { return new TfrmTaxes; };
    taxes.refresh = [](QWidget* w) { static_cast<TfrmTaxes*>(w)->mnuRefreshClick(); };
    taxes.formShow = [](QWidget* w) { static_cast<TfrmTaxes*>(w)->FormShow(); };
    shell::registerWindowFactory(QStringLiteral("frmTaxes"), taxes);
}

} // namespace kt7::receivables

/*
 * Builds the accounts list's filter dialog on the shared choice-filter dialog: a combo of account
 * types over the Yes/No/All "Suspended" group. The list opens it modally through instance() and
 * execOver. When the choices are applied, applyChoices turns them into a db::Filter and hands it
 * to the open list, which refilters and shows again.
 */
#include "ledger/GLAccountsFilterForm.h"

#include "platform/ui/LookupCombo.h"

#include "ledger/GLAccountsForm.h"
#include "platform/ui/WindowRegistry.h"

#include <QComboBox>

namespace kt7::ledger {

// Fills in the fixed names of the Suspended group, so every master list that uses this setup gets
// the same group; its Yes/No/All order is tied to SuspendedChoice by the header's static_assert.
ui::ChoiceFilterDialog::Setup suspendedFilterSetup(const QString& windowName, const QString& caption, const QString& comboName,
                                                   const QString& comboLabel)
{
    return {.windowName = windowName,
            .caption = caption,
            .comboName = comboName,
            .comboLabel = comboLabel,
            .groupCaption = QStringLiteral("Suspended"),
            .groupName = QStringLiteral("rgSuspended"),
            .yesName = QStringLiteral("rbYes"),
            .noName = QStringLiteral("rbNo"),
            .allName = QStringLiteral("rbAll")};
}

TfrmGLAccountsFilter::TfrmGLAccountsFilter(QWidget* parent)
    : ui::ChoiceFilterDialog(
        suspendedFilterSetup(QStringLiteral("frmGLAccountsFilter"), QStringLiteral("GL Accounts Filter"), QStringLiteral("cboType")),
        parent),
      cboType(combo)
{
    // Row keys start at 1, so an empty choice can read as 0; for example, the third type name is
    // stored with key 3.
    ui::fillLookup(cboType, [] {
        const QStringList names = accountTypeNames();
        ui::LookupRows rows;
        for (int i = 0; i < names.size(); ++i) rows.append(ui::LookupRow{i + 1, {names[i]}}); // keyed by the type number
        return rows;
    });
    // Starting with nothing chosen means a new dialog filters on no type.
    cboType->chooseNone();
}

TfrmGLAccountsFilter* TfrmGLAccountsFilter::instance()
{
    // Reuses the registered window so the choices last between openings; a new dialog is created
    // only when none is found.
    if (auto* w = ui::findWindow<TfrmGLAccountsFilter>(QStringLiteral("frmGLAccountsFilter"))) return w;
    return new TfrmGLAccountsFilter;
}

void TfrmGLAccountsFilter::applyChoices()
{
    // Does nothing while the accounts list is not open. Filtering is switched on only when
    // accountsFilter returns a non-empty filter.
    if (auto* list = ui::findWindow<TfrmGLAccounts>(QStringLiteral("frmGLAccounts"))) {
        const db::Filter f = accountsFilter(accountType(), suspended());
        list->setAccountsFilter(f, !f.isEmpty());
        list->FormShow();
    }
}

void TfrmGLAccountsFilter::showEvent(QShowEvent* event)
{
    // Records the choices as they stand before the base class shows the dialog.
    rememberChoices();
    ui::ChoiceFilterDialog::showEvent(event);
}

} // namespace kt7::ledger

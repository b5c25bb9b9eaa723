/*
 * Builds the journal voucher filter dialog on the shared choice-filter dialog and ties it to one
 * list window. prepareFor, or showFor, records the list and snapshots the choices that Cancel
 * restores. OK runs applyChoices, which turns the source and posted choices into a filter through
 * jvsFilter, hands the filter to the list and reshows it.
 */
#include "ledger/JVsFilterForm.h"

#include "platform/ui/LookupCombo.h"
#include "platform/ui/WindowRegistry.h"

#include <QComboBox>

namespace kt7::ledger {

TfrmJVsFilter::TfrmJVsFilter(QWidget* parent)
    : ui::ChoiceFilterDialog({.windowName = QStringLiteral("frmJVsFilter"),
                              .caption = QStringLiteral("JVs Filter"),
                              .comboName = QStringLiteral("cboSource"),
                              .comboLabel = QStringLiteral("Source:"),
                              .groupCaption = QStringLiteral("Posted"),
                              .yesName = QStringLiteral("rbYes"),
                              .noName = QStringLiteral("rbNo"),
                              .allName = QStringLiteral("rbAll"),
                              .look = Look::PlainRow},
                             parent),
      cboSource(combo)
{
    // An empty first row, then the five sources keyed by their JVSourceChoice.
    ui::fillLookup(
        cboSource,
        [] {
            const QStringList sources{QStringLiteral("AP Invoices"), QStringLiteral("AP Cheques"), QStringLiteral("AR Invoices"),
                                      QStringLiteral("AR Payments"), QStringLiteral("GL JVs")};
            ui::LookupRows rows;
            // Keys start at 1 so that they line up with JVSourceChoice, whose 0 (None) is the
            // empty first row. For example, "AP Cheques" at index 1 gets key 2, which is
            // APCheques.
            for (int i = 0; i < sources.size(); ++i) rows.append(ui::LookupRow{i + 1, {sources[i]}});
            return rows;
        },
        ui::EmptyFirst{0});
}

TfrmJVsFilter* TfrmJVsFilter::instance()
{
    // Reuses the registered window so that the dialog keeps its choices between uses. A new dialog
    // is built only when none is found.
    if (auto* w = ui::findWindow<TfrmJVsFilter>(QStringLiteral("frmJVsFilter"))) return w;
    return new TfrmJVsFilter;
}

void TfrmJVsFilter::prepareFor(TfrmJVs* list)
{
    list_ = list;
    rememberChoices();
}

void TfrmJVsFilter::showFor(TfrmJVs* list)
{
    prepareFor(list);
    execOver(list);
}

void TfrmJVsFilter::applyChoices()
{
    // Until prepareFor has recorded a list, there is nothing to filter.
    if (!list_) return;
    const db::Filter f = jvsFilter(source(), posted());
    // An empty filter (no source and "All") switches filtering off. FormShow then returns to the
    // first row and updates the caption to match.
    list_->setJVsFilter(f, !f.isEmpty());
    list_->FormShow();
}

} // namespace kt7::ledger

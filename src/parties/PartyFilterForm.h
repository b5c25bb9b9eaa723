#pragma once
#include "platform/ui/LookupCombo.h"
// The party lists' filter dialog (vendors, customers): a combo per chosen
// record (a type, a currency, a salesman...) and the suspended choice. One
// instance each, centred on the list, modal; it keeps its choice between uses
// until reset. Subclasses name the combos and apply the choice to their list.
#include "ledger/GLAccountsFilterForm.h"
#include "platform/db/Table.h"

#include <QList>
#include <functional>

namespace kt7::parties {

class PartyFilterForm : public ui::ChoiceFilterDialog {
    Q_OBJECT
public:
    // A combo of the dialog: its objectName and label, and the lookup it offers.
    struct Choice {
        QString name;  // "cboCurrency"
        QString label; // "Currency:"
        int minimumWidth = 0;
        ui::LookupSource source;
    };

    PartyFilterForm(const QString& windowName, const QString& title, QList<Choice> choices, QWidget* parent);

    ledger::SuspendedChoice suspended() const { return ledger::SuspendedChoice(yesNoAll()); }

protected:
    // Every show refills the combos (keeping the chosen IDs) and remembers the choice.
    void showEvent(QShowEvent* event) override;

private:
    QList<Choice> choices_;
};

} // namespace kt7::parties

#pragma once
// The party lists' filter dialog (vendors, customers): a combo per chosen
// record (a type, a currency, a salesman...) and the suspended choice. One
// instance each, centred on the list, modal; it keeps its choice between uses
// until reset. Subclasses name the combos and apply the choice to their list.
#include "ledger/GLAccountRules.h"
#include "platform/db/Table.h"

#include <QDialog>
#include <QList>
#include <functional>

class QComboBox;
class QPushButton;
class QRadioButton;

namespace kt7::ledger {

class PartyFilterForm : public QDialog {
    Q_OBJECT
public:
    // A combo of the dialog: its objectName and label, the table it lists in
    // an index's order, the ID it gives and the text it shows of a row.
    struct Choice {
        QString name;  // "cboCurrency"
        QString label; // "Currency:"
        int minimumWidth = 0;
        QString table, index, idField;
        std::function<QString(const db::Table&)> text;
    };
    // The text of a choice: one field of the row.
    static std::function<QString(const db::Table&)> field(const QString& name);

    PartyFilterForm(const QString& windowName, const QString& title, QList<Choice> choices, QWidget* parent);

    QRadioButton* rbYes = nullptr;
    QRadioButton* rbNo = nullptr;
    QRadioButton* rbAll = nullptr;
    QPushButton* btnReset = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

    SuspendedChoice suspended() const;

    // Empties the combos and selects "All"; the list is left as it is.
    void btnResetClick();
    // Applies the choice to the list and closes.
    void btnOKClick();
    // Puts back the choice remembered when the dialog was shown.
    void btnCancelClick();
    void reject() override; // Esc: as Cancel

protected:
    // The combos in the order given (Delete empties each), and the ID chosen in one (0 when none).
    QComboBox* combo(int i) const { return combos_[i]; }
    int chosenId(int i) const;
    // Sets the chosen filter on the list, when the list is open.
    virtual void apply() = 0;

    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fillAll(); // refills every combo from its table, keeping the chosen IDs
    void remember();
    QList<Choice> choices_;
    QList<QComboBox*> combos_;
    QList<int> saved_;
    SuspendedChoice savedSuspended_ = SuspendedChoice::All;
};

} // namespace kt7::ledger

#pragma once
// A list's filter dialog of choices: a value from each of its combo boxes (a
// type, a source, a warehouse, a currency ...) and Yes, No or All from a radio
// group (suspended, posted ...), with Reset, OK and Cancel. One instance per
// list, kept between uses; Delete in a combo box empties it; OK remembers the
// choices it applied and Cancel, Esc and the close box put back the ones
// remembered. The list's own dialog says what OK does with the choices.
#include <QDialog>
#include <QList>
#include <QString>

class QPushButton;
class QRadioButton;

namespace kt7::ui {

class LookupCombo;

enum class YesNoAll { Yes, No, All };

class ChoiceFilterDialog : public QDialog {
    Q_OBJECT
public:
    // How the combo box stands: in a form row over the group, the dialog of
    // fixed size, or in a plain row beside its label.
    enum class Look { FormRow, PlainRow };

    // A further combo box, in its own row below the first.
    struct Combo {
        QString name;  // objectName
        QString label; // "Currency:"
        int minimumWidth = 0;
    };

    struct Setup {
        QString windowName; // the registry's object name
        QString caption;
        QString comboName;                // objectName of the combo box
        QString comboLabel;               // "Type:", "Source:" ...
        QString groupCaption;             // "Suspended", "Posted"
        QString groupName{};              // objectName of the group, if any
        QString yesName, noName, allName; // objectNames of the radio buttons
        Look look = Look::FormRow;
        int comboMinimumWidth = 0; // of the first combo box; 0 for its own
        QList<Combo> moreCombos{};
    };

    explicit ChoiceFilterDialog(const Setup& setup, QWidget* parent = nullptr);

    LookupCombo* combo = nullptr; // the first combo box; each is a lookup, "none" its empty row or no row
    QRadioButton* rbYes = nullptr;
    QRadioButton* rbNo = nullptr;
    QRadioButton* rbAll = nullptr;
    QPushButton* btnReset = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

    // The data of the chosen item of the first combo box; 0 when none is chosen.
    int choice() const { return choiceAt(0); }
    YesNoAll yesNoAll() const;
    // Chooses the row whose key is `choice` ("none" when there is no such
    // row) and the radio button.
    void setChoices(int choice, YesNoAll yesNoAll);

    // Empties the combo boxes and selects "All".
    void btnResetClick();
    // Applies the choices (applyChoices), remembers them and closes.
    void btnOKClick();
    // Puts back the remembered choices and closes.
    void btnCancelClick();
    void reject() override;

    // Modal, its size fitted and centred over `list`.
    void execOver(QWidget* list);

protected:
    // What OK does with the choices.
    virtual void applyChoices() = 0;
    // Remembers the current choices for Cancel to put back.
    void rememberChoices();
    // The combo boxes in the order given (the first is `combo`), the key of
    // the row chosen in one (0 when none), and the row whose key is `choice`
    // chosen in one ("none" when there is no such row).
    LookupCombo* comboAt(int i) const { return combos_[i]; }
    int choiceAt(int i) const;
    void setChoiceAt(int i, int choice);

private:
    Setup setup_;
    QList<LookupCombo*> combos_;
    QList<int> savedChoices_;
    YesNoAll savedYesNoAll_ = YesNoAll::All;
};

} // namespace kt7::ui

#pragma once
// A list's filter dialog of two choices: one value from a combo box (a type,
// a source, a warehouse ...) and Yes, No or All from a radio group
// (suspended, posted ...), with Reset, OK and Cancel. One instance per list,
// kept between uses; Cancel puts back the choices remembered when it opened.
// The list's own dialog says what OK does with the choices.
#include <QDialog>
#include <QString>

class QComboBox;
class QPushButton;
class QRadioButton;

namespace kt7::ui {

enum class YesNoAll { Yes, No, All };

class ChoiceFilterDialog : public QDialog {
    Q_OBJECT
public:
    // How the combo box stands: in a form row over the group, the dialog of
    // fixed size, or in a plain row beside its label.
    enum class Look { FormRow, PlainRow };

    struct Setup {
        QString windowName;   // the registry's object name
        QString caption;
        QString comboName;    // objectName of the combo box
        QString comboLabel;   // "Type:", "Source:" ...
        QString groupCaption; // "Suspended", "Posted"
        QString groupName {}; // objectName of the group, if any
        QString yesName, noName, allName; // objectNames of the radio buttons
        Look look = Look::FormRow;
        // The combo's index for "none": -1 (no item chosen) or 0 (an empty first item).
        int noneIndex = -1;
    };

    explicit ChoiceFilterDialog(const Setup& setup, QWidget* parent = nullptr);

    QComboBox* combo = nullptr;
    QRadioButton* rbYes = nullptr;
    QRadioButton* rbNo = nullptr;
    QRadioButton* rbAll = nullptr;
    QPushButton* btnReset = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

    // The data of the chosen item; 0 when none is chosen.
    int choice() const;
    YesNoAll yesNoAll() const;
    // Chooses the item whose data is `choice` (none when there is no such
    // item) and the radio button.
    void setChoices(int choice, YesNoAll yesNoAll);

    // Empties the combo box and selects "All".
    void btnResetClick();
    // Applies the choices (applyChoices) and closes.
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
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Setup setup_;
    int savedChoice_ = 0;
    YesNoAll savedYesNoAll_ = YesNoAll::All;
};

} // namespace kt7::ui

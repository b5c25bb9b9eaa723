#pragma once
// A record chosen in a filter dialog either by its number, typed into an
// edit, or by its name, taken in a lookup combo (its row chosen by the
// record's ID, an empty first row for none); the two are kept together. Typing a
// number follows it in the combo; picking a name writes its number, and
// giving the name up (Delete, the empty row) empties the edit. The edit
// is a box read when left (TypedBoxes.h): leaving it checks a typed number
// once, a refusal keeping the number typed in the edit, and the dialog's OK
// (ui::takeTypedBoxes) checks it again.
#include <QObject>
#include <QString>
#include <functional>

class QLineEdit;
class QWidget;

namespace kt7::ui {

class LookupCombo;
class TypedBox;

class NumberNameChoice : public QObject {
public:
    struct Lookups {
        std::function<int(const QString&)> idOfNumber; // 0 for none
        std::function<QString(int)> numberOf;          // "" for none
        QString notFound;                              // "Item no. '%1' not found"
    };
    NumberNameChoice(QLineEdit* edit, LookupCombo* combo, Lookups lookups, QWidget* dialog);

    // Leaving the edit for this button (the dialog's Reset) checks nothing,
    // as leaving it for Cancel.
    void setQuiet(QWidget* button);
    // Called after a record is chosen: a name picked or a typed number found;
    // never for "none".
    std::function<void()> chosen;

    // The chosen record's ID, 0 for none.
    int id() const;
    // Chooses the record in the combo only (none where it has no such
    // entry), the combo read afresh around it (a record added since included).
    void select(int id);
    // Chooses the record and writes its number into the edit.
    void set(int id);
    // No record, the edit empty.
    void clear();
    // Takes the number typed: an unknown one clears the combo and raises
    // `notFound` (kt7::UserError); a known one chooses its record.
    void take();

private:
    QLineEdit* edit_;
    LookupCombo* combo_;
    Lookups lookups_;
    TypedBox* typed_ = nullptr;
};

} // namespace kt7::ui

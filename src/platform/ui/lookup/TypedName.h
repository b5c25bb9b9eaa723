#pragma once
// A name typed into a combo, closed or in its open list: the one rule of
// every combo whose rows are names (the combos' own business: nothing outside
// platform/ui includes this).
//
// What types: every character a key gives, or the platform's input method
// composes (dead keys, compose), judged as characters (code points), format
// characters and characters past the first plane included; control
// characters do not, nor keys with Ctrl, Alt or Meta. Space types once a
// name is begun (as a first key it opens the list). Backspace while a name
// holds a character takes its last character off, and the row follows the
// name that is left (the row it began on, once nothing is left).
//
// What goes on the name: a key within the platform's keyboard input interval
// of the name's last, by the stamps the platform put on the keys when they
// were pressed (input without a stamp, by when it came); a slower key goes on
// where the name with it still spells the start of a row's name, so a slow
// typist's name is one name; any other key begins a new name, from the row
// the last one took (Backspace taking that key off goes back to the last one).
//
// The row a name takes, in the closed combo and in the open list alike:
// - one character: the next row after the one the name began on that starts
//   with it, round to the first;
// - more: the first row of the order that starts with all of it, so that a
//   whole name takes its own row; one letter typed again where no row starts
//   with the repeated letters goes on that many rows starting with it;
// - a text no row starts with leaves the row where it is.
//
// Telling: the row typing takes in the closed combo is chosen at once and
// told to the window once, when typing ends: at any input of the program
// that is no key of a name (a key, any button, the wheel, a context menu, a
// shortcut, wherever it goes), the focus leaving the combo, or the combo's
// window closing or hiding in any way. One watch over every event of the
// program decides that, installed while typing goes on; there is no timer.
// Typing that ends on the row the window holds tells nothing; nor does typing
// the program's own choice overrode, or whose combo or window is being
// destroyed. A read that fails puts the combo back on the row the window
// holds (the open list highlights the row the name began on), the rest of
// the name typed within the interval is not read again (the failure is said
// once), and the end tells nothing.
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <optional>
#include <typeinfo>

class QAbstractItemView;
class QComboBox;
class QEvent;
class QKeyEvent;
class QInputMethodEvent;

namespace kt7::ui::lookup {

// The rows of a combo a name is sought in, in their order, and what a name
// does to the combo.
class NameRows {
public:
    virtual ~NameRows() = default;
    // Readies the closed combo's rows to be sought (may read).
    virtual void readForName() {}
    // The first row at or after `from` that starts with `text`, case aside,
    // round to the first; -1 when none.
    virtual int findFrom(const QString& text, int from) = 0;
    // The first row of the order that starts with `text`, case aside; -1 when none.
    virtual int findFirst(const QString& text) = 0;
    // What names row `row` whatever is read meanwhile (invalid for no row).
    virtual QVariant markOf(int row) const = 0;
    // The row `mark` names now (-1 for none); may read.
    virtual int rowMarked(const QVariant& mark) = 0;
    // Typing begins in the closed combo on row `row`, the row its window
    // holds: its mark, the row kept so that it can be put back without reading.
    virtual QVariant begins(int row) { return markOf(row); }
    // Chooses again, reading nothing, the row the window holds.
    virtual void putBack(const QVariant& mark) = 0;
    // The window hears the row chosen, a name having taken it.
    virtual void tell() = 0;
    // Tab (`forward`) or Shift+Tab in the open list: the row highlighted is
    // taken, the list closed, and the focus goes on from the combo.
    virtual void tabOut(int highlighted, bool forward) = 0;
};

class TypedName : public QObject {
    Q_OBJECT
public:
    // A name typed into `combo`, its rows sought through `rows` (kept by the caller).
    TypedName(QComboBox* combo, NameRows* rows);
    ~TypedName() override;

    // Whether `text` types into a name: characters, no control character.
    static bool typesText(const QString& text);
    // Whether `k` types a character into the name.
    bool types(const QKeyEvent* k) const;
    // Whether `k` takes the name's last character off (Backspace while it holds one).
    bool takesOff(const QKeyEvent* k) const;
    // Whether `event`, on its way to `watched`, ends the name.
    bool ends(const QObject* watched, const QEvent* event) const;

    // A key given to the closed combo: true when it was the name's (a
    // character or Backspace), carried out.
    bool keyInCombo(const QKeyEvent* k);
    // A key given to the open list `list`: true when it was the list's
    // business here (a character, Backspace, Tab, Shift+Tab, or a control
    // character, which seeks nothing), carried out.
    bool keyInList(QAbstractItemView* list, const QKeyEvent* k);
    // Characters the input method composed, given to the closed combo or
    // (`list`) to its open list.
    void composed(const QInputMethodEvent* event, QAbstractItemView* list = nullptr);
    // Whether `k` is a control character a combo leaves alone (Backspace
    // with no name, Delete): no search of its own, names have one rule.
    static bool seeksNothing(const QKeyEvent* k);

    // The program chose (or the combo goes): typing ends and tells nothing.
    void forget();

protected:
    // The watch: every event of the program, while typing goes on.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The closed combo: `text` typed (a key's, stamped, or the input
    // method's, with no stamp: 0), or Backspace; the row the name takes is
    // chosen. A failed read puts back the row the window holds and is thrown on.
    void typeIntoCombo(const QString& text, unsigned long stamp);
    void takeOffInCombo(unsigned long stamp);
    // The open list `list`: the same, the row highlighted.
    void typeIntoList(QAbstractItemView* list, const QString& text, unsigned long stamp);
    void takeOffInList(QAbstractItemView* list, unsigned long stamp);
    // Typing ends: the row it took is told.
    void end();

    struct Typed {
        unsigned long stamp; // the platform's, 0 for none
        qint64 came;         // when it was dealt with
    };
    int current(const QAbstractItemView* list) const;
    bool within(unsigned long stamp) const;
    bool swallowed(const QString& text, unsigned long stamp, const QAbstractItemView* list);
    std::optional<int> next(const QString& text, unsigned long stamp, const QAbstractItemView* list);
    std::optional<int> chopped(unsigned long stamp, const QAbstractItemView* list);
    void begin(const QAbstractItemView* list);
    void note(unsigned long stamp);
    int baseRow();
    int rowIn();
    bool whole() const;
    void stop();
    void choose(int row);
    void failed(QAbstractItemView* list, const QString& text, unsigned long stamp);
    void highlight(QAbstractItemView* list, int row) const;

    // A name a slow key that spelled no row's start with it ended: Backspace
    // taking that key off goes back to it.
    struct Earlier {
        QString text;
        QVariant began;
    };

    QComboBox* combo_;
    NameRows* rows_;
    QString text_;
    bool going_ = false;
    bool inCombo_ = false;  // typed into the closed combo, not the open list
    bool refused_ = false;  // a read of the name failed, and was told
    QVariant began_;        // the row the name began on
    QVariant told_;         // the row the window heard last, as the name knows
    std::optional<Earlier> earlier_;
    std::optional<Typed> last_; // the name's last input
    // The combo and the widgets holding it, with their classes as the name
    // began: one being destroyed has lost its own class already.
    QList<std::pair<QPointer<QObject>, const std::type_info*>> home_;
};

} // namespace kt7::ui::lookup

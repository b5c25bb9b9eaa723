#pragma once
// A name typed into a lookup combo, closed or in its open list (the combo's
// own business: nothing outside platform/ui/lookup includes this).
//
// Keys typed in quick succession make one name: each comes within the
// platform's keyboard input interval of the one before, as the platform
// stamped them when they were pressed (a key held up behind a slow read
// still goes on the name). Letters, digits and punctuation type; Space does
// once a name is begun (as a first key it opens the list). The name takes,
// by one rule in the closed combo and in the open list:
// - a first character: the next row after the one chosen (or highlighted)
//   that starts with it, round to the first, so that a letter typed again
//   after a pause goes on through the rows starting with it;
// - more: the first row of the name order that starts with all of it,
//   sought over the whole table, so that a whole name takes its own row;
//   one letter typed again where no row starts with the repeated letters
//   goes on to the next row starting with it;
// - a text no row starts with leaves the row where it is.
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

class QEvent;
class QKeyEvent;

namespace kt7::ui::lookup {

class LookupModel;

class TypedName : public QObject {
    Q_OBJECT
public:
    explicit TypedName(QObject* parent);

    // Whether `k` types a character of a name: a printable one with no Ctrl
    // or Alt, Space only while a name goes on.
    bool types(const QKeyEvent* k) const;
    // Whether `event` is input that ends the name: any other key (but the
    // modifiers pressed alone), a button, the wheel, a context menu, a
    // shortcut, the focus leaving.
    bool ends(const QEvent* event) const;
    // Whether `k` comes within the pace of the name's last key.
    bool goesOn(const QKeyEvent* k) const;

    // Adds `k`'s character to the name (a new name when it does not go on).
    void add(const QKeyEvent* k);
    // The row of `rows` the name typed so far takes, `current` being the row
    // chosen or highlighted; -1 to leave it where it is.
    int rowIn(LookupModel& rows, int current, int column) const;
    // The key has been dealt with: the pace runs from here.
    void dealtWith();
    // A read failed on the name's last key, and was told: the name typed on
    // within the pace is not read again.
    void refuse();
    bool refused() const { return refused_; }
    // The name ends: the next character begins another.
    void end();

signals:
    // The pace passed with no key after the name's last.
    void lapsed();

private:
    void stamp(const QKeyEvent* k);

    QString text_;
    bool refused_ = false;
    unsigned long stamp_ = 0; // the platform's time of the name's last key
    QElapsedTimer at_;        // since the name's last key was dealt with
    QTimer pace_;
};

} // namespace kt7::ui::lookup

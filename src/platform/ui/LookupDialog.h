#pragma once
// What every lookup shares (accounts, sub-accounts, vendors, customers,
// items): the grid over its table ten rows high, OK and Cancel, a click or
// Enter on a row choosing it, the find boxes that search as the user types
// (a miss beeps and drops the character; Up and Down move in the grid), and
// the opening key replayed into the find box as if typed there.
#include "platform/ui/CursorGrid.h"

#include <QDialog>

class QHBoxLayout;
class QLayout;
class QKeyEvent;
class QLineEdit;
class QPushButton;

namespace kt7::ui {

class LookupDialog : public QDialog {
    Q_OBJECT
public:
    // The character to replay on show (0 for none).
    QChar InitialKey;

    CursorGrid* grid = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

protected:
    explicit LookupDialog(QWidget* parent);

    // Creates the grid and the buttons; lays them out under the row of `finds`
    // once the subclass has filled it (layOut).
    void createGridAndButtons();
    void layOut(QLayout* finds);
    // Makes `box` a find box: key presses go through findKey.
    void watchFindBox(QLineEdit* box);
    // Posts InitialKey to `box` as a key press (a letter as its letter key).
    void replayInitialKey(QLineEdit* box);
    // Searches for the box's text followed by `key`; a hit sets the text and
    // moves the grid, a miss beeps. True on a hit.
    virtual bool findKey(QLineEdit* box, QChar key) = 0;
    // The key handling of the find boxes; true when the key was used.
    bool findBoxKey(QLineEdit* box, QKeyEvent* key);
};

} // namespace kt7::ui

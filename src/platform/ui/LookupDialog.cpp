/*
 * Creates the grid and its OK and Cancel buttons, fixes the grid at ten rows high, and handles the
 * keys of the find boxes that subclasses register. Choosing a row happens on a click, on
 * activation or on OK, and each of them accepts the dialog. A find box passes Up and Down on to
 * the grid, and passes each printable character to the subclass's findKey. The opening key is
 * posted to a find box as a key press, so it arrives after the dialog has finished showing.
 */
#include "platform/ui/LookupDialog.h"

#include "platform/ui/DialogButtons.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

namespace kt7::ui {

LookupDialog::LookupDialog(QWidget* parent) : QDialog(parent) {}

void LookupDialog::createGridAndButtons()
{
    grid = new CursorGrid(this);
    grid->setObjectName(QStringLiteral("grid"));
    ui::createLookupButtons(this, btnOK, btnCancel);
    connect(grid, &CursorGrid::rowClicked, this, &QDialog::accept);
    connect(grid, &CursorGrid::rowActivated, this, &QDialog::accept);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void LookupDialog::layOut(QLayout* finds)
{
    ui::layOutLookup(this, finds, grid, btnOK, btnCancel);
    // Ten rows at the header's default section height, plus a fixed extra height.
    grid->setFixedHeight(10 * grid->verticalHeader()->defaultSectionSize() + 13);
}

void LookupDialog::watchFindBox(QLineEdit* box) { box->installEventFilter(this); }

void LookupDialog::replayInitialKey(QLineEdit* box)
{
    // A control character, including the 0 that stands for none, is never replayed.
    if (InitialKey.unicode() <= 27) return;
    const QChar c = InitialKey;
    // An ASCII letter gets its letter key, so 'b' goes to upper case 'B' and then Qt::Key_A + 1,
    // which is Qt::Key_B. The text keeps the 'b' as typed. Any other character, such as 'é', whose
    // upper case lies past 127, uses its own code as the key.
    const int key = c.isLetter() && c.toUpper().unicode() < 128 ? Qt::Key_A + (c.toUpper().unicode() - 'A') : c.unicode();
    QCoreApplication::postEvent(box, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, QString(c)));
}

bool LookupDialog::findBoxKey(QLineEdit* box, QKeyEvent* k)
{
    if (k->key() == Qt::Key_Up || k->key() == Qt::Key_Down) {
        grid->setFocus();
        // A copy, because the original event belongs to the find box. It carries no text, so the
        // grid only moves and never searches.
        QKeyEvent copy(QEvent::KeyPress, k->key(), k->modifiers());
        QCoreApplication::sendEvent(grid, &copy);
        return true;
    }
    const QString t = k->text();
    // Backspace, empty or multi-character text, control characters and DEL go back to the line
    // edit's own handling.
    if (k->key() == Qt::Key_Backspace || t.size() != 1 || t.at(0).unicode() <= 27 || t.at(0) == QChar(0x7f)) return false;
    findKey(box, t.at(0));
    return true; // a hit sets the text itself; a miss drops the character
}

} // namespace kt7::ui

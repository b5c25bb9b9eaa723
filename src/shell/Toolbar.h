#pragma once
// The main window's toolbar: the system box cboSystem and 14 buttons, each
// running the command of its menu item. The buttons of the chosen system are
// shown (Reports always); the layout puts captions beside the pictures when
// toolbar text is on. The geometry is kept as pure functions.
#include <QIcon>
#include <QList>
#include <QString>

namespace kt7::shell {

class TfrmKT7;

struct ToolbarButton {
    QString name;    // "btnVendors"
    QString hint;    // also the caption with toolbar text
    QString command; // the menu command it runs ("" for btnReports: the shown system's Reports)
    QString system;  // "" for always shown
    int widthWithText;
};
const QList<ToolbarButton>& toolbarButtons();

// The buttons shown for a system; nullopt-like empty list with `known` false
// for a text that is none of the five (which changes nothing).
QStringList toolbarButtonsFor(const QString& system, bool* known = nullptr);

struct ButtonPlace {
    QString name;
    int left = 0;
    int width = 0;
};
struct ToolbarGeometry {
    QList<ButtonPlace> buttons; // in toolbarButtons() order
    int clientWidth = 0;
    int leftOf(const QString& name) const;
    int widthOf(const QString& name) const;
};
// Places every button after the system box (left and width as laid out), at
// scale factor `scale`, with or without captions.
ToolbarGeometry toolbarGeometry(int systemBoxLeft, int systemBoxWidth, double scale, bool withText);

// The button's picture.
QIcon toolbarPicture(const QString& buttonName);

// Builds the buttons on the main window's toolbar panel.
void installToolbar(TfrmKT7* main);
void showToolbarButtons(TfrmKT7* main);
void arrangeToolbar(TfrmKT7* main);
// Enables the buttons (module menus on, and their command's window registered).
void enableToolbar(TfrmKT7* main, bool on);
void updateToolbarCommands(TfrmKT7* main);

} // namespace kt7::shell

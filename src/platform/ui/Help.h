#pragma once
// Every help command of the program: help buttons, the windows' Help menus,
// F1 and the main window's Help Topics show their topic through the one help
// service (kt7::helpService) and say the same thing when it cannot be shown.
class QAbstractButton;
class QWidget;

namespace kt7::ui {

// Shows help topic `context` (0: the contents); "Help is not installed." when
// the topic cannot be shown.
void showHelp(int context);
// F1 anywhere in `window` shows topic `context`.
void setWindowHelp(QWidget* window, int context);
// F1 anywhere in `window` does what its help button does.
void setWindowHelp(QWidget* window, QAbstractButton* helpButton);

} // namespace kt7::ui

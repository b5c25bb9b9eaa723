#pragma once
// Every question and message of the program goes through one prompt service:
// the message dialog (captioned by its type), boxes captioned
// with the application title, Retry/Cancel lock questions, and the file, folder
// and printer choosers. Nothing else in the program opens a message box.
// Tests install a scripted double (tests/support/ScriptedPrompt.h).
//
// Message texts use "\n" where a line break shows in the box.
#include <QString>
#include <QStringList>

namespace kt7::ui {

// The message dialog's kinds; captions "Warning", "Error", "Information", "Confirm".
enum class DlgType { Warning, Error, Information, Confirmation };

enum Button : unsigned {
    NoButton = 0,
    Yes = 1u << 0,
    No = 1u << 1,
    OK = 1u << 2,
    Cancel = 1u << 3,
    Abort = 1u << 4,
    Retry = 1u << 5,
    Ignore = 1u << 6,
};
using Buttons = unsigned;

enum class Icon { None, Information, Warning, Error, Question };

// What a question looked like; the scripted double records these.
struct PromptRequest {
    enum class Kind { MessageDlg, Box, OpenFile, SaveFile, Folder };
    Kind kind = Kind::Box;
    QString text;    // message text, or the chooser's title
    QString caption; // the box caption ("Error", the application title, ...)
    Buttons buttons = OK;
    Button defaultButton = NoButton;
    Icon icon = Icon::None;
    QString initial; // chooser: starting file or folder
    QString filter;  // chooser: "Bitmaps (*.bmp)" and the like
    int helpContext = 0;
};

class Prompt {
public:
    virtual ~Prompt() = default;
    // Asks or tells; returns the button pressed (Cancel or No when the box is closed).
    virtual Button ask(const PromptRequest& request) = 0;
    // Choosers; return the chosen path or "" when cancelled.
    virtual QString choose(const PromptRequest& request) = 0;
};

// The service in use (real message boxes unless a test installed another).
Prompt& prompt();
// Installs a service (not owned); nullptr restores the real one.
void setPrompt(Prompt* p);

// The application title, "KT7 Accounting"; boxes of the shell are captioned with it.
QString appTitle();

// The message dialog: caption from the type, icon from the type.
Button messageDlg(const QString& text, DlgType type, Buttons buttons, int helpContext = 0);
// A box captioned with the application title (ShowMessage): OK only, no icon.
void showMessage(const QString& text);
// A box with a caption of its own (the title, or the title followed by " Security").
Button messageBox(const QString& text, const QString& caption, Buttons buttons, Icon icon, Button defaultButton = NoButton);
// The lock question: Retry/Cancel under the application title; true means Retry.
bool askRetry(const QString& text);

QString openFileName(const QString& title, const QString& initial, const QString& filter);
QString saveFileName(const QString& title, const QString& initial, const QString& filter);
QString chooseFolder(const QString& title, const QString& start);

// Caption of the message dialog of a type: "Warning", "Error", "Information", "Confirm".
QString dlgCaption(DlgType type);

} // namespace kt7::ui

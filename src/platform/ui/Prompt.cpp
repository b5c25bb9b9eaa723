/*
 * Shows every message box and file chooser through one replaceable Prompt. Each helper builds a
 * PromptRequest and hands it to prompt(). prompt() uses the Prompt installed by setPrompt, or else
 * the real QtPrompt. QtPrompt turns a request into a QMessageBox or a QFileDialog, parented to the
 * active window. Every result comes back as a Button or as a path.
 */
#include "platform/ui/Prompt.h"

#include <QApplication>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>
#include <QPushButton>

namespace kt7::ui {
namespace {

// A value that is not one of these single buttons, such as a combination of flags, maps to
// QMessageBox::NoButton.
QMessageBox::StandardButton toQt(Button b)
{
    switch (b) {
    case Yes: return QMessageBox::Yes;
    case No: return QMessageBox::No;
    case OK: return QMessageBox::Ok;
    case Cancel: return QMessageBox::Cancel;
    case Abort: return QMessageBox::Abort;
    case Retry: return QMessageBox::Retry;
    case Ignore: return QMessageBox::Ignore;
    default: return QMessageBox::NoButton;
    }
}

// Room for the title bar's icon and buttons beside the caption.
int captionAllowance() { return QFontMetrics(QApplication::font()).height() * 8; }

// A short message makes a narrow box, and the window manager then cuts its
// caption ("KT7...ing"): the box is kept at least as wide as its caption
// plus the title bar's buttons.
void keepCaptionWhole(QMessageBox& box)
{
    // A box whose layout is not a grid is left at its own width.
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid) return;
    QFont titleFont = QApplication::font("QMdiSubWindowTitleBar");
    titleFont.setBold(true);
    const int width = QFontMetrics(titleFont).horizontalAdvance(box.windowTitle()) + captionAllowance();
    // A spacer in a new row under everything else, spanning every column, gives the box a minimum
    // width. That width is the caption's width in bold plus eight font heights.
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Expanding), grid->rowCount(), 0, 1, grid->columnCount());
}

// Real message boxes and choosers.
class QtPrompt : public Prompt {
public:
    Button ask(const PromptRequest& r) override
    {
        QMessageBox box(QApplication::activeWindow());
        box.setWindowTitle(r.caption);
        // Each carriage return becomes a line feed, so line breaks written as CR show as breaks.
        box.setText(QString(r.text).replace(QLatin1Char('\r'), QLatin1Char('\n')));
        switch (r.icon) {
        case Icon::Information: box.setIcon(QMessageBox::Information); break;
        case Icon::Warning: box.setIcon(QMessageBox::Warning); break;
        case Icon::Error: box.setIcon(QMessageBox::Critical); break;
        case Icon::Question: box.setIcon(QMessageBox::Question); break;
        case Icon::None: break;
        }
        const Button order[] = {Yes, No, OK, Cancel, Abort, Retry, Ignore};
        for (Button b : order)
            if (r.buttons & b) box.addButton(toQt(b));
        if (r.defaultButton != NoButton) box.setDefaultButton(toQt(r.defaultButton));
        keepCaptionWhole(box);
        box.exec();
        QAbstractButton* clicked = box.clickedButton();
        // The clicked button is matched against the buttons the request offered.
        for (Button b : order)
            if ((r.buttons & b) && clicked == box.button(toQt(b))) return b;
        // When no offered button matches, for example because the box was closed from its title
        // bar, the answer falls back. It is Cancel when offered, else No, else OK, so a Yes|No box
        // closed this way answers No.
        if (r.buttons & Cancel) return Cancel;
        if (r.buttons & No) return No;
        return OK;
    }

    // The chooser's title travels in r.text. Qt's choosers give an empty string when cancelled,
    // and any kind other than the three handled here also gives an empty string.
    QString choose(const PromptRequest& r) override
    {
        QWidget* parent = QApplication::activeWindow();
        switch (r.kind) {
        case PromptRequest::Kind::OpenFile: return QFileDialog::getOpenFileName(parent, r.text, r.initial, r.filter);
        case PromptRequest::Kind::SaveFile: return QFileDialog::getSaveFileName(parent, r.text, r.initial, r.filter);
        case PromptRequest::Kind::Folder: return QFileDialog::getExistingDirectory(parent, r.text, r.initial);
        default: return {};
        }
    }
};

QtPrompt g_real;
// Null means the real prompts are used.
Prompt* g_prompt = nullptr;

Icon iconOf(DlgType t)
{
    switch (t) {
    case DlgType::Warning: return Icon::Warning;
    case DlgType::Error: return Icon::Error;
    case DlgType::Information: return Icon::Information;
    case DlgType::Confirmation: return Icon::Question;
    }
    return Icon::None;
}

} // namespace

Prompt& prompt() { return g_prompt ? *g_prompt : static_cast<Prompt&>(g_real); }
// Stores the pointer only, so the Prompt must outlive its use; nullptr restores the real prompts.
void setPrompt(Prompt* p) { g_prompt = p; }

QString appTitle() { return QStringLiteral("KT7 Accounting"); }

QString dlgCaption(DlgType type)
{
    switch (type) {
    case DlgType::Warning: return QStringLiteral("Warning");
    case DlgType::Error: return QStringLiteral("Error");
    case DlgType::Information: return QStringLiteral("Information");
    case DlgType::Confirmation: return QStringLiteral("Confirm");
    }
    return {};
}

// The caption and icon both come from the type, so a Warning shows "Warning" with the warning
// icon.
Button messageDlg(const QString& text, DlgType type, Buttons buttons, int helpContext)
{
    PromptRequest r;
    r.kind = PromptRequest::Kind::MessageDlg;
    r.text = text;
    r.caption = dlgCaption(type);
    r.buttons = buttons;
    r.icon = iconOf(type);
    r.helpContext = helpContext;
    return prompt().ask(r);
}

void showMessage(const QString& text) { messageBox(text, appTitle(), OK, Icon::None); }

Button messageBox(const QString& text, const QString& caption, Buttons buttons, Icon icon, Button defaultButton)
{
    PromptRequest r;
    r.kind = PromptRequest::Kind::Box;
    r.text = text;
    r.caption = caption;
    r.buttons = buttons;
    r.icon = icon;
    r.defaultButton = defaultButton;
    return prompt().ask(r);
}

// True only when Retry is clicked; closing the box counts as Cancel, by the fallback in ask.
bool askRetry(const QString& text) { return messageBox(text, appTitle(), Retry | Cancel, Icon::Warning) == Retry; }

static QString chooser(PromptRequest::Kind kind, const QString& title, const QString& initial, const QString& filter)
{
    PromptRequest r;
    r.kind = kind;
    r.text = title;
    r.initial = initial;
    r.filter = filter;
    return prompt().choose(r);
}

QString openFileName(const QString& title, const QString& initial, const QString& filter)
{
    return chooser(PromptRequest::Kind::OpenFile, title, initial, filter);
}
QString saveFileName(const QString& title, const QString& initial, const QString& filter)
{
    return chooser(PromptRequest::Kind::SaveFile, title, initial, filter);
}
// A folder chooser takes no filter.
QString chooseFolder(const QString& title, const QString& start) { return chooser(PromptRequest::Kind::Folder, title, start, QString()); }

} // namespace kt7::ui

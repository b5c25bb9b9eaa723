/*
 * Builds the contact-person form: a General tab of name, job title, phone, fax and e-mail boxes
 * bound to fields of the same names, and a Notes tab whose memo has a word-wrap menu. Each phone
 * that gets a dial button records its (field, button) pair in dials_; showButtons enables a button
 * only while its stored field is non-empty, and a click dials that number with the person's full
 * name. The description chooses a paired layout (fax and home beside cellular and pager) or one
 * phone per row.
 */
#include "parties/PersonForm.h"
#include "platform/ui/Help.h"

#include "parties/PartyContact.h"
#include "platform/ui/ListWindow.h"
#include "platform/ui/WindowRegistry.h"

#include <QAction>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace kt7::parties {
namespace {

const QString kFirst = QStringLiteral("FirstName");
const QString kLast = QStringLiteral("LastName");

void guarded(const std::function<void()>& fn) { ui::runCommand(fn); }

} // namespace

// The memo and the Word Wrap action come back through the reference parameters; the menu belongs
// to owner, not to page.
void buildNotesPage(QWidget* owner, QWidget* page, QPlainTextEdit*& memo, QAction*& wordWrap)
{
    memo = new QPlainTextEdit(page);
    memo->setObjectName(QStringLiteral("memoNotes"));
    memo->setContextMenuPolicy(Qt::CustomContextMenu);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* n = new QVBoxLayout(page);
    n->addWidget(memo);
    auto* notesMenu = new QMenu(owner);
    wordWrap = notesMenu->addAction(QStringLiteral("Word Wrap"));
    wordWrap->setObjectName(QStringLiteral("mnuWordWrap"));
    wordWrap->setCheckable(true);
    // Checked before the connection exists, so no toggle runs now; the memo's default widget-width
    // wrap and the hidden scroll bar set above already match the checked state.
    wordWrap->setChecked(true);
    QPlainTextEdit* m = memo;
    // With wrap off, long lines run on and a horizontal scroll bar appears as needed.
    QObject::connect(wordWrap, &QAction::toggled, owner, [m](bool on) {
        m->setLineWrapMode(on ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
        m->setHorizontalScrollBarPolicy(on ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    });
    // The memo's custom menu replaces its standard one, popped up where the user clicked.
    QObject::connect(m, &QWidget::customContextMenuRequested, owner,
                     [m, notesMenu](const QPoint& at) { notesMenu->popup(m->mapToGlobal(at)); });
}

PersonForm::PersonForm(const Description& description, QWidget* parent) : MasterRecordForm(description.table, description.dataset, parent)
{
    ui::registerWindow(this, description.windowName);
    if (!description.title.isEmpty()) setWindowTitle(description.title);
    PageControl1 =
        makePages({{QStringLiteral("tabGeneral"), QStringLiteral("General")}, {QStringLiteral("tabNotes"), QStringLiteral("Notes")}});
    QWidget* general = PageControl1->widget(0);
    QWidget* notes = PageControl1->widget(1);

    auto edit = [general](const char* name) {
        auto* e = new QLineEdit(general);
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };
    editFirstName = edit("editFirstName");
    editLastName = edit("editLastName");
    editJobTitle = edit("editJobTitle");
    editBusinessPhone = edit("editBusinessPhone");
    editBusinessPhoneExt = edit("editBusinessPhoneExt");
    editBusinessPhone2 = edit("editBusinessPhone2");
    editBusinessPhone2Ext = edit("editBusinessPhone2Ext");
    editFax = edit("editFax");
    editCellular = edit("editCellular");
    editPager = edit("editPager");
    editHomePhone = edit("editHomePhone");
    editEMail = edit("editEMail");
    const bool paired = description.layout == Description::Layout::Paired;
    // Only the paired layout widens the e-mail box.
    if (paired) editEMail->setMinimumWidth(250); // a whole address shows

    auto* g = new QGridLayout(general);
    int r = 0;
    // The label's buddy is the box its mnemonic focuses.
    auto label = [&](const QString& text, QWidget* buddy, int row, int col) {
        auto* l = new QLabel(text, general);
        l->setBuddy(buddy);
        g->addWidget(l, row, col);
    };
    // The button's objectName carries the field ("btnDialBusinessPhone"), and NoFocus keeps
    // tabbing on the edit boxes; the pair in dials_ serves showButtons and dialButton.
    auto dial = [&](const QString& field) {
        auto* b = new QToolButton(general);
        b->setObjectName(QStringLiteral("btnDial") + field);
        b->setText(QStringLiteral("Dial"));
        b->setFocusPolicy(Qt::NoFocus);
        dials_ << qMakePair(field, b);
        connect(b, &QToolButton::clicked, this, [this, field] {
            guarded([&] {
                // The number is read from the record at click time, and an empty one dials
                // nothing.
                const QString number = table().asString(field);
                if (!number.isEmpty()) dialPhone(fullName(), number);
            });
        });
        return b;
    };
    label(QStringLiteral("First Name:"), editFirstName, r, 0);
    g->addWidget(editFirstName, r, 1);
    label(QStringLiteral("Last:"), editLastName, r, 2);
    // The last name spans columns 3 and 4 so it lines up with the Ext boxes below it.
    g->addWidget(editLastName, r++, 3, 1, 2);
    label(QStringLiteral("Job Title:"), editJobTitle, r, 0);
    g->addWidget(editJobTitle, r++, 1, 1, 4);
    // Each phone row puts label, number and dial button in columns 0 to 2, an optional Ext label
    // and box in columns 3 and 4, then moves to the next row.
    auto phoneRow = [&](const QString& text, QLineEdit* number, const QString& field, QLineEdit* ext) {
        label(text, number, r, 0);
        g->addWidget(number, r, 1);
        g->addWidget(dial(field), r, 2);
        if (ext) {
            label(QStringLiteral("Ext:"), ext, r, 3);
            g->addWidget(ext, r, 4);
        }
        ++r;
    };
    phoneRow(QStringLiteral("Business 1:"), editBusinessPhone, QStringLiteral("BusinessPhone"), editBusinessPhoneExt);
    phoneRow(QStringLiteral("Business 2:"), editBusinessPhone2, QStringLiteral("BusinessPhone2"), editBusinessPhone2Ext);
    if (paired) {
        // Cellular with the fax beside it; pager with the home phone beside it.
        phoneRow(QStringLiteral("Cellular:"), editCellular, QStringLiteral("Cellular"), nullptr);
        // r - 1 is the row phoneRow just wrote, so the fax sits beside the cellular with no dial
        // button of its own.
        label(QStringLiteral("Fax:"), editFax, r - 1, 3);
        g->addWidget(editFax, r - 1, 4);
        phoneRow(QStringLiteral("Pager:"), editPager, QStringLiteral("Pager"), nullptr);
        label(QStringLiteral("Home:"), editHomePhone, r - 1, 3);
        g->addWidget(editHomePhone, r - 1, 4);
        // The home phone's dial button takes column 5, a column only the paired layout uses.
        g->addWidget(dial(QStringLiteral("HomePhone")), r - 1, 5);
    } else {
        label(QStringLiteral("Fax:"), editFax, r, 0);
        g->addWidget(editFax, r++, 1);
        phoneRow(QStringLiteral("Cellular:"), editCellular, QStringLiteral("Cellular"), nullptr);
        phoneRow(QStringLiteral("Pager:"), editPager, QStringLiteral("Pager"), nullptr);
        phoneRow(QStringLiteral("Home:"), editHomePhone, QStringLiteral("HomePhone"), nullptr);
    }
    btnEMail = new QToolButton(general);
    btnEMail->setObjectName(QStringLiteral("btnEMail"));
    btnEMail->setText(QStringLiteral("Mail"));
    btnEMail->setFocusPolicy(Qt::NoFocus);
    label(QStringLiteral("E-Mail:"), editEMail, r, 0);
    g->addWidget(editEMail, r, 1);
    g->addWidget(btnEMail, r++, 2);
    // The stretch row below the last row keeps the rows at the top, and column 1 takes twice the
    // spare width that column 4 does.
    g->setRowStretch(r, 1);
    g->setColumnStretch(1, 2);
    g->setColumnStretch(4, 1);
    connect(btnEMail, &QToolButton::clicked, this,
            [this] { guarded([this] { openAddress(partyMailUrl(table().asString(QStringLiteral("EMail")))); }); });

    buildNotesPage(this, notes, memoNotes, mnuWordWrap);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);
    layout->addWidget(makeButtons());
    // A help context of 0 hides the help button instead of rewiring it.
    if (description.helpContext > 0) {
        btnHelp->disconnect();
        const int context = description.helpContext;
        connect(btnHelp, &QPushButton::clicked, this, [context] { ui::showHelp(context); });
    } else {
        btnHelp->hide(); // the window has no help page
    }

    bindText(editFirstName, kFirst);
    bindText(editLastName, kLast);
    bindText(editJobTitle, QStringLiteral("JobTitle"));
    bindText(editBusinessPhone, QStringLiteral("BusinessPhone"));
    bindText(editBusinessPhoneExt, QStringLiteral("BusinessPhoneExt"));
    bindText(editBusinessPhone2, QStringLiteral("BusinessPhone2"));
    bindText(editBusinessPhone2Ext, QStringLiteral("BusinessPhone2Ext"));
    bindText(editFax, QStringLiteral("Fax"));
    bindText(editCellular, QStringLiteral("Cellular"));
    bindText(editPager, QStringLiteral("Pager"));
    bindText(editHomePhone, QStringLiteral("HomePhone"));
    bindText(editEMail, QStringLiteral("EMail"));
    bindMemo(memoNotes, QStringLiteral("Notes"));
}

// Built from the stored first and last names, so it follows the record, not unsaved typing.
QString PersonForm::fullName() { return contactFullName(table().asString(kFirst), table().asString(kLast)); }

QToolButton* PersonForm::dialButton(const QString& field) const
{
    for (const auto& [f, b] : dials_)
        if (f == field) return b;
    return nullptr;
}

void PersonForm::showButtons()
{
    for (const auto& [field, button] : dials_) button->setEnabled(!table().asString(field).isEmpty());
    btnEMail->setEnabled(!table().asString(QStringLiteral("EMail")).isEmpty());
}

void PersonForm::showEvent(QShowEvent* event)
{
    // Each show returns to the General tab with the first name focused.
    records::MasterRecordForm::showEvent(event);
    PageControl1->setCurrentIndex(0);
    editFirstName->setFocus();
}

} // namespace kt7::parties

/*
 * Builds a dialog that edits one row of the company's Users table: one tab per entry of
 * rightTabs(), each holding a check box for every right on that tab plus All and None buttons, and
 * the General tab also holding the name and password edits. The constructor opens its own Users
 * table and loads the named row when it finds one; otherwise rowId_ stays 0 and the dialog creates
 * a user. Every edit or toggle sets changed_, which save() clears only after a successful post.
 * btnOKClick, btnCancelClick and closeEvent all read changed_ and done_, so a close asks about
 * saving only when edits are unsaved and no button closed the window.
 */
#include "shell/UserForm.h"

#include "database/CompanyDatabase.h"
#include "platform/db/Security.h"
#include "platform/db/Table.h"
#include "platform/system/Error.h"
#include "platform/ui/Application.h"
#include "platform/ui/EditEscape.h"
#include "platform/ui/GridRows.h"
#include "platform/ui/Help.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/Scaling.h"
#include "platform/ui/WindowRegistry.h"
#include "platform/ui/FieldWidth.h"
#include "shell/KT7Form.h"
#include "shell/UsersForm.h"
#include "shell/UsersRights.h"

#include <algorithm>

#include <QCloseEvent>
#include <QFormLayout>
#include <QKeyEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace kt7::shell {

namespace {
const QString kUsers = QStringLiteral("Users");
const QString kUserName = QStringLiteral("UserName");
const QString kPassword = QStringLiteral("Password");

// Object names cannot carry spaces, so "Sales Analysis" gives "SalesAnalysis", for example
// "tsSalesAnalysis" and "btnAllSalesAnalysis".
QString tabKey(const QString& tab) { return QString(tab).remove(QLatin1Char(' ')); }
} // namespace

TfrmUser::TfrmUser(TfrmKT7* mainWindow, const QString& userName, QWidget* parent) : QDialog(parent), main_(mainWindow)
{
    ui::registerWindow(this, QStringLiteral("frmUser"));
    setAttribute(Qt::WA_DeleteOnClose);
    // This Table is private to the dialog and separate from the main window's tblUsers, which is
    // why save() refreshes that table or the Security window afterwards.
    users_ = std::make_unique<db::Table>(database::company(), kUsers);
    users_->open();

    auto* box = new QVBoxLayout(this);
    pcUser = new QTabWidget(this);
    pcUser->setObjectName(QStringLiteral("pcUser"));
    box->addWidget(pcUser);
    for (const QString& tab : rightTabs()) {
        auto* page = new QWidget(pcUser);
        page->setObjectName(QStringLiteral("ts") + tabKey(tab));
        auto* pageBox = new QVBoxLayout(page);
        if (tab == QLatin1String("General")) {
            auto* form = new QFormLayout;
            editUserName = new QLineEdit(page);
            editUserName->setObjectName(QStringLiteral("editUserName"));
            ui::limitToWidth(editUserName, MaxUserNameLength);
            editPassword = new QLineEdit(page);
            editPassword->setObjectName(QStringLiteral("editPassword"));
            ui::limitToWidth(editPassword, MaxPasswordLength);
            editPassword->setEchoMode(QLineEdit::Password);
            form->addRow(QStringLiteral("User Name:"), editUserName);
            form->addRow(QStringLiteral("Password:"), editPassword);
            pageBox->addLayout(form);
        }
        auto* group = new QGroupBox(QStringLiteral("Allow access to"), page);
        group->setObjectName(QStringLiteral("grp") + tabKey(tab));
        auto* grid = new QGridLayout(group);
        int n = 0;
        for (const RightInfo& r : allRights()) {
            if (r.tab != tab) continue;
            auto* check = new QCheckBox(r.caption, group);
            check->setObjectName(QStringLiteral("chk") + r.field);
            // Boxes fill two columns row by row: the fifth right on a tab (n = 4) goes to row 2,
            // column 0, and the sixth goes to row 2, column 1.
            grid->addWidget(check, n / 2, n % 2);
            rightBoxes.insert(r.field, check);
            connect(check, &QCheckBox::toggled, this, [this] { changed_ = true; });
            ++n;
        }
        auto* all = new QPushButton(QStringLiteral("&All"), group);
        all->setObjectName(QStringLiteral("btnAll") + tabKey(tab));
        auto* none = new QPushButton(QStringLiteral("&None"), group);
        none->setObjectName(QStringLiteral("btnNone") + tabKey(tab));
        all->setAutoDefault(false);
        none->setAutoDefault(false);
        connect(all, &QPushButton::clicked, this, [this, tab] { setTabRights(tab, true); });
        connect(none, &QPushButton::clicked, this, [this, tab] { setTabRights(tab, false); });
        auto* allNone = new QHBoxLayout;
        allNone->addWidget(all);
        allNone->addWidget(none);
        allNone->addStretch();
        // (n + 1) / 2 is the first row below the boxes, rounding an odd count up: eight General
        // rights use rows 0 to 3, so the buttons go in row 4; five AP rights use rows 0 to 2, so
        // they go in row 3.
        grid->addLayout(allNone, (n + 1) / 2, 0, 1, 2);
        pageBox->addWidget(group);
        pageBox->addStretch();
        pcUser->addTab(page, tab);
    }
    pcUser->setUsesScrollButtons(false); // every tab shows
    auto* panelButtons = new QWidget(this);
    panelButtons->setObjectName(QStringLiteral("panelButtons"));
    auto* buttons = new QHBoxLayout(panelButtons);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addStretch();
    btnOK = new QPushButton(QStringLiteral("&OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setAutoDefault(false);
    btnCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setAutoDefault(false);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    box->addWidget(panelButtons);
    ui::setWindowHelp(this, 470);

    // Sized as designed at the screen's scale; a double-click on the button
    // panel brings that size back.
    const double s = ScaleFactor();
    const QSize designed = sizeHint();
    // Taking the larger of the designed and scaled sizes means a scale factor below 1 never
    // shrinks the dialog under its sizeHint.
    resize(std::max(designed.width(), ui::scaled(designed.width(), s)), std::max(designed.height(), ui::scaled(designed.height(), s)));
    auto* restore = new ui::FirstShowSize(this, panelButtons);
    restore->remember();

    // A missing name leaves rowId_ at 0, so isNewUser() is true and the dialog saves a new row.
    // The password box is never filled from the row.
    if (!userName.isEmpty() && users_->findKey({userName})) {
        rowId_ = users_->rowId();
        editUserName->setText(users_->asString(kUserName));
        // Each map key is a Users field name, so each box takes that row's boolean value.
        for (auto it = rightBoxes.cbegin(); it != rightBoxes.cend(); ++it) it.value()->setChecked(users_->asBoolean(it.key()));
    }
    // Loading the row called setChecked, which fired toggled and set changed_. Resetting it here
    // stops loaded values from counting as an edit. The text edits are connected only after
    // loading.
    changed_ = false;
    connect(editUserName, &QLineEdit::textEdited, this, [this] {
        changed_ = true;
        updateCaption();
    });
    connect(editPassword, &QLineEdit::textEdited, this, [this] {
        changed_ = true;
        updateCaption();
    });
    // A UserError or database error from the save appears as a message, and the dialog stays open
    // with its edits.
    connect(btnOK, &QPushButton::clicked, this, [this] {
        try {
            btnOKClick();
        } catch (const std::exception& e) {
            ui::showFailure(e);
        }
    });
    connect(btnCancel, &QPushButton::clicked, this, &TfrmUser::btnCancelClick);
    ui::serveEditEscape(this); // Esc undoes the edit's typing; the window closes by OK, Cancel and its close box
    updateCaption();
    pcUser->setCurrentIndex(0);
    editUserName->setFocus();
}

TfrmUser::~TfrmUser() = default;

void TfrmUser::updateCaption()
{
    // An existing user's title depends only on the name box. A new user shows "New User" only
    // while both the name and password boxes are empty.
    const bool blank = editUserName->text().isEmpty() && (isNewUser() ? editPassword->text().isEmpty() : true);
    setWindowTitle(blank ? QStringLiteral("New User") : editUserName->text());
}

void TfrmUser::setTabRights(const QString& tab, bool on)
{
    // The constructor created a box for every right whose tab is in rightTabs(), so value() finds
    // one for each field matched here.
    for (const RightInfo& r : allRights())
        if (r.tab == tab) rightBoxes.value(r.field)->setChecked(on);
    // This is set even when every box already had the requested state, because toggled fires only
    // on an actual change.
    changed_ = true;
}

void TfrmUser::save()
{
    const QString name = editUserName->text();
    // An empty name is refused before the table is touched. The General tab is brought forward so
    // the focused box is visible.
    if (name.isEmpty()) {
        pcUser->setCurrentIndex(0);
        editUserName->setFocus();
        throw UserError(QStringLiteral("Field 'User Name' must have a value"));
    }
    auto write = [&] {
        if (isNewUser()) {
            users_->insert();
        } else {
            // The row may have been deleted through the Security window while this dialog was
            // open.
            if (!users_->gotoRowId(rowId_)) throw UserError(QStringLiteral("The user '") + name + QStringLiteral("' no longer exists"));
            users_->edit();
        }
        const db::EditScope editing(*users_); // a refused save leaves no edit (and no lock) behind
        users_->setValue(kUserName, name);
        // A blank password box keeps the stored password; a new user always gets a hash.
        if (isNewUser() || !editPassword->text().isEmpty()) users_->setValue(kPassword, db::security::hashPassword(editPassword->text()));
        for (auto it = rightBoxes.cbegin(); it != rightBoxes.cend(); ++it) users_->setValue(it.key(), it.value()->isChecked());
        try {
            users_->post();
        } catch (const db::DbError& e) {
            // Only a duplicate user name becomes a message here; any other database error passes
            // on to runEdit unchanged.
            if (e.code() != db::ErrDuplicateKey) throw;
            pcUser->setCurrentIndex(0);
            editUserName->setFocus();
            throw UserError(QStringLiteral("User already exists"));
        }
    };
    // Lock conflicts and refusals go through the shared edit-error handler.
    if (!runEdit(QStringLiteral("tblUsers"), write, [this] { users_->refresh(); })) return;
    // Taking the posted row's id turns a new user into an existing one, so a later save edits this
    // row instead of inserting a second one.
    rowId_ = users_->rowId();
    changed_ = false;
    try {
        // An open Security window reloads and selects the saved user. Otherwise only the main
        // window's table is refreshed.
        if (auto* security = ui::findWindow<TfrmUsers>(QStringLiteral("frmUsers"))) {
            security->showUser(name);
            security->grdUsers->setFocus();
        } else if (main_ && main_->tblUsers()) {
            main_->tblUsers()->refresh();
        }
    } catch (const std::exception&) {
        // The list follows at its next refresh.
    }
}

void TfrmUser::btnOKClick()
{
    // A new user is saved even when nothing was edited, so OK on an empty new dialog raises the
    // 'User Name' error instead of closing.
    if (changed_ || isNewUser()) save();
    if (changed_) return; // the save did not go through
    // done_ makes closeEvent accept without asking. WA_DeleteOnClose then deletes the dialog.
    done_ = true;
    accept();
    close();
}

void TfrmUser::btnCancelClick()
{
    done_ = true;
    reject();
    close();
}

void TfrmUser::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Buttons have autoDefault off, so Enter never presses a default button. It clicks only
        // the focused button and otherwise moves focus on.
        if (auto* button = qobject_cast<QPushButton*>(focusWidget())) button->click();
        else focusNextChild();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TfrmUser::closeEvent(QCloseEvent* event)
{
    // Closing by OK or Cancel, or with nothing edited, goes through without a question.
    if (done_ || !changed_) {
        event->accept();
        return;
    }
    switch (
        ui::messageBox(QStringLiteral("Do you want to save changes?"), ui::appTitle(), ui::Yes | ui::No | ui::Cancel, ui::Icon::Warning)) {
    case ui::Yes: try { save();
        } catch (const std::exception& e) {
            ui::showFailure(e);
            event->ignore();
            return;
        }
        // save() returns without throwing when runEdit refused the write. changed_ still being
        // true is then the only sign that the close must be stopped.
        if (changed_) {
            event->ignore();
            return;
        }
        break;
    case ui::No: break;
    // Cancel, or any other answer, keeps the window open with its edits.
    default: event->ignore(); return;
    }
    done_ = true;
    event->accept();
}

} // namespace kt7::shell

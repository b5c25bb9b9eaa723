#include "ledger/AccountNumberEdit.h"
#include "database/LookupSources.h"
#include "platform/ui/LookupCombo.h"

#include "platform/ui/FieldWidth.h"

#include <QStyle>

#include "database/CompanyDatabase.h"
#include "ledger/GLAccountsForm.h"
#include "platform/system/Error.h"
#include "platform/ui/Application.h"
#include "platform/ui/TypedBoxes.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QToolButton>

namespace kt7::ledger {

void checkAccountExists(db::Database& db, int glAccountId)
{
    db::Table t(db, QStringLiteral("GLAccnt.DAT"));
    t.open();
    if (!t.locate({QStringLiteral("GLAccountID")}, {glAccountId})) throw UserError(QStringLiteral("GL Account not found"));
}

QHBoxLayout* accountNumberNameRow(QWidget* window, QLineEdit*& number, ui::LookupCombo*& name, int nameChars)
{
    number = new QLineEdit;
    number->setObjectName(QStringLiteral("editGLAccount"));
    ui::limitToWidth(number, 10);
    number->setFixedWidth(window->fontMetrics().horizontalAdvance(QLatin1Char('9')) * 12);
    name = new ui::LookupCombo;
    name->setObjectName(QStringLiteral("cboGLAccount"));
    name->setMinimumContentsLength(nameChars);
    auto* row = new QHBoxLayout;
    row->addWidget(number);
    row->addWidget(name, 1);
    return row;
}

AccountNumberEdit::AccountNumberEdit(QWidget* parent) : QWidget(parent)
{
    db_ = &database::company();
    edit = new QLineEdit(this);
    edit->setObjectName(QStringLiteral("editGLAccount"));
    ui::limitToWidth(edit, 10);
    combo = new ui::LookupCombo(this);
    combo->setObjectName(QStringLiteral("cboAccountName"));
    // The names, each account's number beside (read back when a read fails).
    ui::fillLookup(combo, *db_, database::lookups::accountsWithNumber());
    combo->chooseNone();
    button = new QToolButton(this);
    button->setObjectName(QStringLiteral("btnGLAccount"));
    button->setText(QStringLiteral("..."));
    // The number and the name show in full; the button is as small as its dots.
    edit->setFixedWidth(ui::editWidth(edit, 10));
    combo->setMinimumWidth(ui::editWidth(combo, 50) + combo->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(edit);
    layout->addWidget(combo, 1);
    layout->addWidget(button);

    edit->installEventFilter(this);
    combo->setNoneByDelete(true);
    // Leaving the edit looks the number up; a refusal is shown once, and the
    // form's OK refuses again a number still typed and not taken.
    typedBox_ = ui::takeWhenLeft(edit, [this] { editExit(); });
    // The account the user took in the combo, or none by Delete.
    connect(combo, &ui::LookupCombo::keyChosen, this, [this](const QVariant& key) {
        try {
            chooseName(key);
        } catch (const std::exception& e) {
            ui::showFailure(e);
        }
    });
    connect(button, &QToolButton::clicked, this, [this] {
        try {
            btnAccountClick();
        } catch (const std::exception& e) {
            ui::showFailure(e);
        }
    });
}

AccountNumberEdit::~AccountNumberEdit() = default;

void AccountNumberEdit::bind(Reader read, Writer write, Reader row)
{
    read_ = std::move(read);
    write_ = std::move(write);
    row_ = std::move(row);
    refresh();
}

QString AccountNumberEdit::numberOf(const QVariant& glAccountId) const
{
    if (glAccountId.isNull() || glAccountId.toInt() == 0) return {};
    db::Table t(*db_, QStringLiteral("GLAccnt.DAT"));
    t.open();
    return t.locate({QStringLiteral("GLAccountID")}, {glAccountId.toInt()}) ? t.asString(QStringLiteral("GLAccount")) : QString();
}

void AccountNumberEdit::refresh() { fill(true); }

namespace {

// The key of an account id (none for null or 0).
QVariant accountKey(const QVariant& id) { return id.isNull() || id.toInt() == 0 ? QVariant() : QVariant(id.toInt()); }

// The account of `key` shown again from the rows the combo holds (its number
// beside its name), reading nothing; the edit keeps its text with `keepText`,
// or where the combo no longer holds the row (the combo then chooses none).
// False in that case.
bool putBackHeld(ui::LookupCombo* combo, QLineEdit* edit, const QVariant& key, bool keepText)
{
    const bool held = combo->putBack(key);
    if (!keepText && held) edit->setText(key.isNull() ? QString() : combo->textOfKey(key, 1));
    return held;
}

} // namespace

void AccountNumberEdit::fill(bool keepTyping)
{
    // The program's own choice in the combo is no user's: held off however
    // this ends, a failed read included.
    const QScopedValueRollback<bool> holding(refreshing_, true);
    const QVariant id = read_ ? read_() : QVariant();
    const QVariant key = accountKey(id);
    const QVariant record = row_ ? row_() : QVariant();
    // A number typed and not yet taken stays while the same record is shown:
    // it is read when the edit is left or by OK. Another record shows its own.
    const bool keep = keepTyping && edit->isModified() && record == shownRow_;
    try {
        if (!keep) edit->setText(numberOf(id));
        shownRow_ = record;
        // The account's row read afresh around it; no account reads nothing.
        combo->chooseKey(key);
    } catch (...) {
        // The read failed (the server gone): the account shown again from the
        // rows the combo holds, reading nothing.
        putBackHeld(combo, edit, key, keep);
        throw;
    }
}

bool AccountNumberEdit::write(const QVariant& id)
{
    // Whatever becomes of the writing, the edit and the combo show the
    // record's account again. Where the writing failed, that failure was said
    // (or goes on to be): a read failing with it (the server gone) is not said
    // again. A setter that gave up has said why: the account is put back from
    // the rows the combo holds, reading nothing, so that nothing it said is
    // said again; read only where the combo no longer holds the row, quiet
    // about the failure the setter said.
    try {
        if (!id.isNull()) checkAccountExists(*db_, id.toInt());
        const ui::FailureWatch setter;
        if (!write_ || !write_(id)) {
            bool held = false;
            {
                const QScopedValueRollback<bool> holding(refreshing_, true);
                held = putBackHeld(combo, edit, accountKey(read_ ? read_() : QVariant()), false);
            }
            if (!held) ui::showAgainQuietly([this] { fill(false); }, setter.said());
            return false;
        }
    } catch (const std::exception&) {
        ui::showAgainQuietly([this] { fill(false); }, std::current_exception());
        throw;
    }
    fill(false);
    return true;
}

void AccountNumberEdit::editExit()
{
    const QString text = edit->text();
    if (text == numberOf(read_ ? read_() : QVariant())) return;
    if (text.isEmpty()) {
        write(QVariant());
        return;
    }
    db::Table t(*db_, QStringLiteral("GLAccnt.DAT"));
    t.open();
    if (!t.locate({QStringLiteral("GLAccount")}, {text})) {
        edit->setFocus();
        throw UserError(QStringLiteral("GL Account '") + text
                        + QStringLiteral("' not found...\nEnter a different account number or press Esc to undo"));
    }
    write(t.asInteger(QStringLiteral("GLAccountID")));
}

void AccountNumberEdit::setCancelButton(QWidget* cancel) { typedBox_->setQuiet(cancel); }

void AccountNumberEdit::undoEdit() { edit->setText(numberOf(read_ ? read_() : QVariant())); }

void AccountNumberEdit::clearAccount() { write(QVariant()); }

void AccountNumberEdit::chooseName(const QVariant& key)
{
    if (refreshing_) return;
    write(key.isValid() ? QVariant(key.toInt()) : QVariant());
}

void AccountNumberEdit::btnAccountClick()
{
    const QVariant id = read_ ? read_() : QVariant();
    showGLAccounts(id.toInt());
}

bool AccountNumberEdit::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        if (watched == edit && k->key() == Qt::Key_Escape) {
            undoEdit();
            return true; // swallowed
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace kt7::ledger

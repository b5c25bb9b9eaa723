/*
 * Implements the base of the one-record edit windows: each form owns its own cursor on a company
 * table and binds controls to its fields. Binding registers a loader that copies the field into
 * the control and a handler that writes user edits back through setField, which starts the edit on
 * the first change. Typed numbers that fail to parse are kept as refused and block a commit. OK
 * and a confirmed close both run commit, which takes typed text, then runs the form's checkRule,
 * saveRule and afterSave. confirmAndDelete carries out a list's delete after confirmation.
 */
#include "records/MasterRecordForm.h"
#include "platform/ui/FieldWidth.h"
#include "platform/ui/Help.h"

#include "database/CompanyDatabase.h"
#include "records/MasterRecordRules.h"
#include "platform/system/Environment.h"
#include "platform/system/Error.h"
#include "platform/ui/Application.h"
#include "platform/ui/Decision.h"
#include "platform/ui/EditEscape.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/TypedBoxes.h"
#include "shell/KT7Form.h"
#include "shell/MainServices.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTabWidget>
#include <QVBoxLayout>

namespace kt7::records {

MasterRecordForm::MasterRecordForm(const QString& tableName, const QString& datasetName, QWidget* parent)
    : QWidget(parent, Qt::Window), dataset_(datasetName)
{
    // The form is freed on close, so each New or Edit in a list builds a new form.
    setAttribute(Qt::WA_DeleteOnClose);
    table_ = std::make_unique<db::Table>(database::company(), tableName);
    table_->open();
    ui::serveEditEscape(this); // Esc undoes the edit's typing; the form closes by its buttons and close box
}

MasterRecordForm::~MasterRecordForm()
{
    // A pending insert or edit is cancelled, so destroying the form leaves no row half-written.
    if (table_ && table_->isOpen()) table_->cancel();
}

void MasterRecordForm::startInsert()
{
    table_->insert();
    // A blank insert is not yet a change. hasChanges counts Insert only after something is typed,
    // so closing it untouched asks nothing.
    changed_ = false;
    loadControls();
}

bool MasterRecordForm::locate(const QString& field, const QVariant& value)
{
    // The table is refreshed first, so a row written by another cursor since it opened can be
    // found.
    table_->refresh();
    const bool found = table_->locate({field}, {value});
    loadControls();
    return found;
}

bool MasterRecordForm::hasChanges() const
{
    const auto s = table_->state();
    return s == db::Table::State::Edit || (s == db::Table::State::Insert && changed_);
}

bool MasterRecordForm::enterEdit()
{
    // When already editing or inserting, the row is neither re-read nor edited again.
    if (table_->state() == db::Table::State::Edit || table_->state() == db::Table::State::Insert) return true;
    std::exception_ptr said; // the failure said
    const bool ok = shell::runEdit(
        dataset_,
        [&] {
            try {
                table_->edit();
            } catch (const std::exception&) {
                // The failure is remembered before it is rethrown, so it can be shown again after
                // runEdit has handled it.
                said = std::current_exception();
                throw;
            }
        },
        [this] { table_->refresh(); });
    if (!ok) ui::showAgainQuietly([this] { loadControls(); }, said); // the row stays as it was
    return ok;
}

bool MasterRecordForm::setField(const QString& field, const QVariant& value)
{
    // Writes that arrive while loadControls runs are ignored; a memo loader's setPlainText, for
    // one, emits textChanged.
    if (loading_) return false;
    if (!enterEdit()) return false;
    table_->setValue(field, value);
    changed_ = true;
    if (recordChanged) recordChanged();
    // After each change the number fields are redisplayed in their own format, except the one
    // being typed.
    showNumbers();
    return true;
}

void MasterRecordForm::bindText(QLineEdit* edit, const QString& field)
{
    controls_.insert(field, edit);
    // Fields of size 0, or not in the definition, keep their default limit and width.
    if (const db::FieldDef* f = table_->definition().field(field); f && f->size > 0) {
        ui::limitToWidth(edit, f->size);
        // The whole field shows: as many characters wide as it can hold.
        edit->setMinimumWidth(ui::editWidth(edit, f->size));
    }
    loaders_ << [this, edit, field] { edit->setText(table_->asString(field)); };
    // textEdited fires on typing only, not on the loaders' setText, so loading does not write
    // back.
    connect(edit, &QLineEdit::textEdited, this, [this, field](const QString& text) { setField(field, text); });
}

void MasterRecordForm::bindMemo(QPlainTextEdit* memo, const QString& field)
{
    controls_.insert(field, memo);
    loaders_ << [this, memo, field] { memo->setPlainText(table_->asString(field)); };
    connect(memo, &QPlainTextEdit::textChanged, this, [this, memo, field] {
        // Only text that differs from the row starts an edit, so setting the loaded text starts
        // none.
        if (!loading_ && memo->toPlainText() != table_->asString(field)) setField(field, memo->toPlainText());
    });
}

void MasterRecordForm::bindCheck(QCheckBox* check, const QString& field)
{
    controls_.insert(field, check);
    loaders_ << [this, check, field] { check->setChecked(table_->asBoolean(field)); };
    connect(check, &QCheckBox::clicked, this, [this, field](bool on) { setField(field, on); });
}

void MasterRecordForm::bindNumber(QLineEdit* edit, const QString& field, std::function<QVariant(const QString&)> read,
                                  std::function<void()> show)
{
    controls_.insert(field, edit);
    numbers_.append({field, std::move(show)});
    connect(edit, &QLineEdit::textEdited, this, [this, field, read = std::move(read)](const QString& text) {
        QVariant value;
        try {
            value = read(text);
        } catch (const UserError& e) {
            // The value is not stored; the field keeps its old value and stays refused until text
            // that reads is typed.
            refusedNumbers_.insert(field, e.message()); // kept until it reads; saving refuses it
            return;
        }
        refusedNumbers_.remove(field);
        if (value == table_->value(field)) return; // the record's own value (typed again, or given back by Esc): no change
        // This is set around setField so showNumbers leaves the edit's text as typed instead of
        // rewriting it mid-entry.
        typingNumber_ = true;
        setField(field, value);
        typingNumber_ = false;
    });
}

bool MasterRecordForm::numberRefused(const QString& field) const { return refusedNumbers_.contains(field); }

void MasterRecordForm::showNumbers()
{
    if (typingNumber_) return;
    for (const TypedNumberField& n : numbers_)
        if (!refusedNumbers_.contains(n.field)) n.show();
}

void MasterRecordForm::loadControls()
{
    {
        // Held off while loaded, however the loading ends (a read failing with the server gone included).
        const QScopedValueRollback<bool> loading(loading_, true);
        for (const auto& load : loaders_) load();
    }
    // recordChanged runs after the loaders so titles read the newly loaded row.
    if (recordChanged) recordChanged();
    showNumbers();
}

QTabWidget* MasterRecordForm::makePages(const QList<std::pair<QString, QString>>& pages)
{
    // pages_ is kept so focusControl can switch to the page that holds a refused control.
    pages_ = new QTabWidget(this);
    pages_->setObjectName(QStringLiteral("PageControl1"));
    for (const auto& [name, caption] : pages) {
        auto* page = new QWidget;
        page->setObjectName(name);
        pages_->addTab(page, caption);
    }
    return pages_;
}

void MasterRecordForm::layOutPages(QTabWidget* pages, int helpContext)
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages);
    layout->addWidget(makeButtons());
    // Drops the default help-310 connection made in makeButtons, so the button shows only this
    // form's context.
    btnHelp->disconnect();
    connect(btnHelp, &QPushButton::clicked, this, [helpContext] { ui::showHelp(helpContext); });
}

QWidget* MasterRecordForm::makeButtons()
{
    panelButtons = new QWidget(this);
    panelButtons->setObjectName(QStringLiteral("panelButtons"));
    // Double-clicks on the button panel reach eventFilter, which restores the remembered size.
    panelButtons->installEventFilter(this);
    QWidget* parent = panelButtons;
    btnOK = new QPushButton(QStringLiteral("&OK"), parent);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("&Cancel"), parent);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnHelp = new QPushButton(QStringLiteral("&Help"), parent);
    btnHelp->setObjectName(QStringLiteral("btnHelp"));
    // A failure thrown by the save is shown, and the form stays open.
    connect(btnOK, &QPushButton::clicked, this, [this] {
        try {
            btnOKClick();
        } catch (const std::exception& e) {
            ui::showFailure(e);
        }
    });
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });
    connect(btnHelp, &QPushButton::clicked, this, [] { ui::showHelp(310); });
    ui::setWindowHelp(this, btnHelp);
    auto* row = new QHBoxLayout(panelButtons);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch(1);
    row->addWidget(btnOK);
    row->addWidget(btnCancel);
    row->addWidget(btnHelp);
    return panelButtons;
}

namespace {
// The size of each kind of form after its first show, scaled by the screen factor.
QHash<QString, QSize>& rememberedSizes()
{
    static QHash<QString, QSize> sizes;
    return sizes;
}
} // namespace

void MasterRecordForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Sizing happens once per form, on its first show.
    if (shown_) return;
    shown_ = true;
    const QString kind = QString::fromLatin1(metaObject()->className());
    if (!rememberedSizes().contains(kind)) {
        const double s = shell::ScaleFactor();
        QSize size = this->size();
        // The first form of each class records its size, scaled: 400×300 with factor 1.25 is kept
        // as 500×375. Every later form of that class opens at that size.
        if (s != 1.0) size = QSize(int(size.width() * s), int(size.height() * s));
        rememberedSizes().insert(kind, size);
    }
    resize(rememberedSizes().value(kind));
}

bool MasterRecordForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == panelButtons && event->type() == QEvent::MouseButtonDblClick) {
        // Falls back to the current size when nothing is remembered; the double-click is consumed.
        resize(rememberedSizes().value(QString::fromLatin1(metaObject()->className()), size()));
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

bool MasterRecordForm::btnOKClick()
{
    if (!commit()) return false;
    close();
    return true;
}

bool MasterRecordForm::holdsTyped() const { return !refusedNumbers_.isEmpty() || ui::holdsTypedBoxes(this); }

bool MasterRecordForm::takeTyped()
{
    try {
        ui::takeTypedBoxes(this);
    } catch (const UserError& e) {
        ui::showFailure(e);
        return false;
    }
    // The first refused field in binding order is reported, and its control is focused.
    for (const TypedNumberField& n : numbers_) // typed text that does not read
        if (const auto refused = refusedNumbers_.constFind(n.field); refused != refusedNumbers_.cend())
            return acceptDecision(Decision::refuse(*refused, n.field));
    return true;
}

bool MasterRecordForm::commit()
{
    if (!takeTyped()) return false;
    const auto s = table_->state();
    // A row not in edit or insert has nothing to save, so commit succeeds, e.g. for a record
    // opened and left untouched.
    return (s != db::Table::State::Edit && s != db::Table::State::Insert) || save();
}

void MasterRecordForm::focusRefused(const QString& field) { focusControl(controlOf(field)); }

void MasterRecordForm::focusControl(QWidget* w)
{
    if (!w) return;
    if (pages_)
        for (int i = 0; i < pages_->count(); ++i)
            if (pages_->widget(i)->isAncestorOf(w)) pages_->setCurrentIndex(i);
    w->setFocus();
}

bool MasterRecordForm::acceptDecision(const Decision& decision)
{
    if (decision.refused()) focusRefused(decision.field);
    Decision shown = decision; // the control is focused by field name above
    shown.field.clear();
    return ui::accept(shown, this);
}

bool MasterRecordForm::save()
{
    // The ID stays 0 unless saveRule sets it; afterSave gets whatever it holds.
    qint64 id = 0;
    if (checkRule && !acceptDecision(checkRule())) return false;
    if (saveRule && !acceptDecision(saveRule(id))) return false;
    // Cleared only after both the check and the save allowed.
    changed_ = false;
    if (afterSave) {
        try {
            afterSave(id);
        } catch (...) { // positioning the list is a courtesy
        }
    }
    return true;
}

void MasterRecordForm::btnCancelClick()
{
    table_->cancel();
    changed_ = false;
    // Held while close runs so closeEvent ignores typed text; it reverts when this method returns.
    const QScopedValueRollback<bool> discarding(discarding_, true); // the typing goes with the changes
    close();
}

void MasterRecordForm::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Return and Enter move to the next control instead of reaching the default handling.
        focusNextChild();
        return;
    }
    QWidget::keyPressEvent(event);
}

void MasterRecordForm::closeEvent(QCloseEvent* event)
{
    // Text typed and not taken (a refused number) counts as a change: the
    // form never closes having taken less than it shows without a word.
    const bool typed = !discarding_ && holdsTyped();
    const auto s = table_->state();
    // An untouched insert is dropped quietly, so the check below finds no changes and the form
    // closes without asking.
    if (s == db::Table::State::Insert && !changed_ && !typed) table_->cancel();
    if (!hasChanges() && !typed) {
        event->accept();
        return;
    }
    const ui::Button b =
        ui::messageBox(QStringLiteral("Do you want to save changes?"), ui::appTitle(), ui::Yes | ui::No | ui::Cancel, ui::Icon::Question);
    // Yes closes only if the commit allows it; No discards and closes; Cancel keeps the form open.
    if (b == ui::Yes) {
        try {
            if (commit()) event->accept();
            else event->ignore(); // refused: the form stays open
        } catch (const std::exception& e) {
            event->ignore();
            ui::showFailure(e); // the form stays open
        }
    } else if (b == ui::No) {
        table_->cancel();
        changed_ = false;
        event->accept();
    } else {
        event->ignore();
    }
}

bool confirmAndDelete(db::Table& t, const std::optional<MasterDelete>& request)
{
    // No request, as for an empty list, deletes nothing.
    if (!request) return false;
    if (ui::messageDlg(QStringLiteral("Delete '") + request->what + QStringLiteral("'?"), ui::DlgType::Confirmation, ui::OK | ui::Cancel)
        != ui::OK)
        return false;
    // On a database error the delete is repeated while editError answers Retry, with a table
    // refresh handed to it; any other answer returns false.
    for (;;) {
        try {
            const Decision d = deleteUnlessInUse(t, *request);
            // A refusal, such as the record being in use, is thrown to the caller as a UserError
            // carrying its message.
            if (!d) throw UserError(d.message);
            return true;
        } catch (const db::DbError& e) {
            if (shell::editError(request->dataset, e, [&t] { t.refresh(); }) != shell::DataAction::Retry) return false;
        }
    }
}

} // namespace kt7::records

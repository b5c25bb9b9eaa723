#include "parties/PartyNumberEdit.h"
#include "database/LookupSources.h"
#include "platform/ui/LookupCombo.h"

#include "database/CompanyDatabase.h"
#include "platform/system/Error.h"
#include "platform/ui/Application.h"
#include "platform/ui/Decision.h"
#include "platform/ui/FieldWidth.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QToolButton>

namespace kt7::parties {
namespace {

template <class Fn>
void guarded(Fn&& fn)
{
    try {
        fn();
    } catch (const std::exception& e) {
        ui::showFailure(e);
    }
}

} // namespace

PartyNumberEdit::PartyNumberEdit(const Description& description, QWidget* parent) : QWidget(parent), d_(description)
{
    db_ = &database::company();
    edit = new QLineEdit(this);
    edit->setObjectName(d_.editName);
    ui::limitToWidth(edit, 10);
    combo = new ui::LookupCombo(this);
    combo->setObjectName(d_.comboName);
    // The parties by name, their numbers beside.
    combo->showColumns(220, 300);
    ui::fillLookup(combo, *db_, {d_.kind->table, d_.kind->idField, {d_.kind->nameField, d_.kind->numberField}, d_.nameIndex, {}, {}});
    combo->chooseNone();
    combo->setNoneByDelete(true);
    button = new QToolButton(this);
    button->setObjectName(d_.buttonName);
    button->setText(QStringLiteral("..."));
    button->setToolTip(d_.buttonTip);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(edit);
    layout->addWidget(combo, 1);
    layout->addWidget(button);

    edit->installEventFilter(this);
    // The party the user took in the combo, or none by Delete.
    connect(combo, &ui::LookupCombo::keyChosen, this, [this](const QVariant& key) { guarded([&] { choose(key); }); });
    connect(button, &QToolButton::clicked, this, [this] { guarded([&] { showPartyList(); }); });
}

PartyNumberEdit::~PartyNumberEdit() = default;

void PartyNumberEdit::bind(Reader read, Writer write)
{
    read_ = std::move(read);
    write_ = std::move(write);
    refresh();
}

QString PartyNumberEdit::numberOf(const QVariant& partyId) const
{
    if (partyId.isNull() || partyId.toInt() == 0) return {};
    db::Table t(*db_, d_.kind->table + QStringLiteral(".DAT"));
    t.setFilter(db::Filter::eq(d_.kind->idField, partyId.toInt()));
    t.open();
    return t.isEmpty() ? QString() : t.asString(d_.kind->numberField);
}

namespace {

// The key of a party id (none for null or 0).
QVariant partyKey(const QVariant& id) { return id.isNull() || id.toInt() == 0 ? QVariant() : QVariant(id.toInt()); }

// The party of `key` shown again from the rows the combo holds, reading
// nothing: `shown` becomes its number (kept where the combo no longer holds
// its row, and the combo then chooses none). False in that case.
bool putBackHeld(ui::LookupCombo* combo, QLineEdit* edit, QString& shown, const QVariant& key)
{
    const bool held = combo->putBack(key);
    if (key.isNull()) shown.clear();
    else if (held) shown = combo->textOfKey(key, 1);
    edit->setText(shown);
    return held;
}

} // namespace

void PartyNumberEdit::refresh()
{
    // The program's own choice in the combo is no user's: held off however
    // this ends, a failed read included.
    const QScopedValueRollback<bool> holding(refreshing_, true);
    const QVariant id = read_ ? read_() : QVariant();
    const QVariant key = partyKey(id);
    try {
        shown_ = numberOf(id);
        edit->setText(shown_);
        // The party's row read afresh around it; no party reads nothing.
        combo->chooseKey(key);
    } catch (...) {
        // The read failed (the server gone): the party shown again from the
        // rows the combo holds, reading nothing.
        putBackHeld(combo, edit, shown_, key);
        throw;
    }
}

bool PartyNumberEdit::write(const QVariant& id)
{
    // Whatever becomes of the writing, the edit and the combo show the
    // document's party again. After a refusal, a read that fails is said.
    // Where the writing failed, that failure was said (or goes on to be): a
    // read failing with it (the server gone) is not said again. A setter that
    // gave up has said why and shown its document again: the party is put
    // back from the rows the combo holds, reading nothing, so that nothing it
    // said is said again; read only where the combo no longer holds the row,
    // quiet about the failure the setter said.
    const auto showAgain = [this](const std::exception_ptr& said) { ui::showAgainQuietly([this] { refresh(); }, said); };
    try {
        if (!id.isNull() && id.toInt() != 0 && !ui::accept(mayChoose(*db_, id.toInt(), allowSuspended_), this)) {
            showAgain(nullptr); // the document keeps its party
            return false;
        }
        const ui::FailureWatch setter;
        if (!write_ || !write_(id)) {
            bool held = false;
            {
                const QScopedValueRollback<bool> holding(refreshing_, true);
                held = putBackHeld(combo, edit, shown_, partyKey(read_ ? read_() : QVariant()));
            }
            if (!held) showAgain(setter.said());
            return false;
        }
    } catch (const std::exception&) {
        showAgain(std::current_exception());
        throw;
    }
    refresh();
    return true;
}

void PartyNumberEdit::openLookup(QChar key)
{
    const QVariant current = read_ ? read_() : QVariant();
    const std::optional<int> id = pick(edit, current.toInt(), key, edit->hasFocus(), allowSuspended_);
    if (!id) return;
    write(*id == 0 ? QVariant() : QVariant(*id));
}

void PartyNumberEdit::clearParty() { write(QVariant()); }

void PartyNumberEdit::choose(const QVariant& key)
{
    if (refreshing_) return;
    write(key.isValid() ? QVariant(key.toInt()) : QVariant());
}

void PartyNumberEdit::showPartyList()
{
    const QVariant id = read_ ? read_() : QVariant();
    showList(id.toInt());
}

bool PartyNumberEdit::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == edit && event->type() == QEvent::FocusOut) {
        edit->setText(shown_); // the edit only ever shows the document's party
    } else if (watched == edit && event->type() == QEvent::MouseButtonPress && !edit->isReadOnly()) {
        guarded([&] { openLookup(QChar()); });
        return true;
    } else if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        if (watched != edit) return false;
        if (k->key() == Qt::Key_Escape) {
            edit->setText(shown_);
            return true; // swallowed
        }
        if (edit->isReadOnly()) return false;
        if (k->key() == Qt::Key_Delete) {
            guarded([&] { clearParty(); });
            return true;
        }
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && (k->modifiers() & Qt::ControlModifier)) {
            guarded([&] { openLookup(QChar()); });
            return true;
        }
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && !edit->text().isEmpty()) {
            emit enterWithParty();
            return true;
        }
        const QString t = k->text();
        if (t.size() == 1 && t.at(0).unicode() > 27 && t.at(0) != QChar(0x7f) && !(k->modifiers() & Qt::ControlModifier)) {
            guarded([&] { openLookup(t.at(0)); });
            return true; // the character goes to the lookup, not into the edit
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace kt7::parties

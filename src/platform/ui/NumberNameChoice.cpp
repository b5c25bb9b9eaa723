#include "platform/ui/NumberNameChoice.h"

#include "platform/system/Error.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/TypedBoxes.h"

#include <QLineEdit>

namespace kt7::ui {

NumberNameChoice::NumberNameChoice(QLineEdit* edit, LookupCombo* combo, Lookups lookups, QWidget* dialog)
    : QObject(dialog), edit_(edit), combo_(combo), lookups_(std::move(lookups))
{
    connect(edit_, &QLineEdit::textEdited, this, [this](const QString& text) { select(lookups_.idOfNumber(text)); });
    typed_ = takeWhenLeft(edit_, [this] { take(); });
    // A name taken writes its number; "none" taken (Delete, or the empty
    // row) empties the edit and chooses nothing.
    connect(combo_, &LookupCombo::keyChosen, this, [this](const QVariant& key) {
        if (namesNoRow(key)) {
            edit_->clear();
            return;
        }
        edit_->setText(lookups_.numberOf(key.toInt()));
        if (chosen) chosen();
    });
}

void NumberNameChoice::setQuiet(QWidget* button) { typed_->setQuiet(button); }

int NumberNameChoice::id() const { return combo_->chosenKey().toInt(); }

void NumberNameChoice::select(int id)
{
    // Read afresh around the record, so one added since is found too.
    combo_->chooseKey(id);
}

void NumberNameChoice::set(int id)
{
    select(id);
    edit_->setText(id > 0 ? lookups_.numberOf(id) : QString());
}

void NumberNameChoice::clear() { set(0); }

void NumberNameChoice::take()
{
    const QString number = edit_->text();
    const int found = number.isEmpty() ? 0 : lookups_.idOfNumber(number);
    select(found);
    if (number.isEmpty()) return;
    if (!found) throw UserError(lookups_.notFound.arg(number));
    if (chosen) chosen();
}

} // namespace kt7::ui

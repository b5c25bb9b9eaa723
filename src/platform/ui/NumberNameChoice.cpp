#include "platform/ui/NumberNameChoice.h"

#include "platform/system/Error.h"
#include "platform/ui/ListWindow.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>

namespace kt7::ui {

NumberNameChoice::NumberNameChoice(QLineEdit* edit, QComboBox* combo, Lookups lookups, QWidget* dialog)
    : QObject(dialog), edit_(edit), combo_(combo), lookups_(std::move(lookups)), dialog_(dialog)
{
    connect(edit_, &QLineEdit::textEdited, this, [this](const QString& text) { select(lookups_.idOfNumber(text)); });
    connect(edit_, &QLineEdit::editingFinished, this, [this] {
        if (quiet_.contains(QApplication::focusWidget()) || !dialog_->isVisible()) return;
        runCommand([this] { editExit(); });
    });
    connect(combo_, &QComboBox::activated, this, [this](int index) {
        edit_->setText(lookups_.numberOf(combo_->itemData(index).toInt()));
        if (chosen) chosen();
    });
}

int NumberNameChoice::id() const { return combo_->currentData().toInt(); }

void NumberNameChoice::select(int id)
{
    int at = id > 0 ? combo_->findData(id) : 0;
    if (at < 0 && id > 0 && reload) {
        reload();
        at = combo_->findData(id);
    }
    combo_->setCurrentIndex(std::max(0, at));
}

void NumberNameChoice::set(int id)
{
    select(id);
    edit_->setText(id > 0 ? lookups_.numberOf(id) : QString());
}

void NumberNameChoice::clear()
{
    select(0);
    edit_->clear();
}

void NumberNameChoice::editExit()
{
    const QString number = edit_->text();
    if (number.isEmpty()) return;
    const int found = lookups_.idOfNumber(number);
    select(found);
    if (!found) {
        edit_->setFocus();
        edit_->selectAll();
        throw UserError(lookups_.notFound.arg(number));
    }
    if (chosen) chosen();
}

void NumberNameChoice::resolveTyped()
{
    if (!edit_->text().isEmpty() && id() <= 0) editExit();
}

} // namespace kt7::ui

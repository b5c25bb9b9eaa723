#include "platform/ui/InputNames.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QBoxLayout>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTextEdit>

#include <algorithm>

namespace kt7::ui {
namespace {

// The widgets of a layout item in order (a nested row: all of its widgets).
QList<QWidget*> widgetsOf(QLayoutItem* item)
{
    QList<QWidget*> out;
    if (!item) return out;
    if (QWidget* w = item->widget()) out << w;
    if (QLayout* l = item->layout())
        for (int i = 0; i < l->count(); ++i) out << widgetsOf(l->itemAt(i));
    return out;
}

// The widgets after `index` in its row of a grid, up to the next label.
QList<QWidget*> fieldInGridRow(QGridLayout* grid, int index)
{
    QList<QWidget*> out;
    int row, column, rowSpan, columnSpan;
    grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
    QLayoutItem* last = nullptr;
    for (int c = column + columnSpan; c < grid->columnCount(); ++c) {
        QLayoutItem* item = grid->itemAtPosition(row, c);
        if (!item || item == last) continue; // an empty cell, or the rest of a spanning one
        last = item;
        const QList<QWidget*> widgets = widgetsOf(item);
        if (!widgets.isEmpty() && qobject_cast<QLabel*>(widgets.first())) break;
        out << widgets;
    }
    return out;
}

// The item after `index` in a row (or column) layout, or nullptr.
QLayoutItem* nextInRow(QBoxLayout* box, int index)
{
    for (int i = index + 1; i < box->count(); ++i)
        if (!widgetsOf(box->itemAt(i)).isEmpty()) return box->itemAt(i);
    return nullptr;
}

// A caption ("Vendor:", "&Date"), as opposed to a label showing a value
// ("Page 1 of 3") that happens to stand before an input.
bool isCaption(const QLabel* label)
{
    const QString text = label->text().trimmed();
    return text.endsWith(QLatin1Char(':')) || text.contains(QRegularExpression(QStringLiteral("&[^&]")));
}

// The inputs of a field in order: the widgets that are inputs, and the
// inputs inside the others (a number edit with its name list); the parts of
// an input (a combo box's own edit) are not inputs of their own.
QList<QWidget*> inputsOf(const QList<QWidget*>& field)
{
    QList<QWidget*> out;
    for (QWidget* w : field) {
        if (qobject_cast<QLabel*>(w)) continue;
        if (isNamedInput(w)) {
            out << w;
            continue;
        }
        for (QWidget* c : w->findChildren<QWidget*>()) {
            const QWidget* p = c->parentWidget();
            if (isNamedInput(c) && !qobject_cast<const QLineEdit*>(p) && !qobject_cast<const QComboBox*>(p)
                && !qobject_cast<const QAbstractSpinBox*>(p) && !qobject_cast<const QAbstractItemView*>(p))
                out << c;
        }
    }
    return out;
}

// Names a field's inputs after `label`: the first (the label's buddy where it
// has one) takes the label's text, as its buddy where the two are siblings; a
// list beside an edit the name of what it lists ("<label> name"); any other
// input of the field its place in it ("<label> 2").
void name(QLabel* label, QList<QWidget*> field)
{
    const QString text = labelName(label);
    // The field ends where the next label begins ("Date: [ ] Period: [ ]").
    for (qsizetype i = 0; i < field.size(); ++i)
        if (qobject_cast<QLabel*>(field[i])) {
            field.resize(i);
            break;
        }
    if (text.isEmpty() || field.isEmpty()) return;
    QList<QWidget*> inputs = inputsOf(field);
    if (QWidget* buddy = label->buddy(); buddy && inputs.removeOne(buddy)) inputs.prepend(buddy);
    for (int i = 0; i < inputs.size(); ++i) {
        QWidget* w = inputs[i];
        if (hasInputName(w)) continue;
        if (i == 0 && !label->buddy() && w->parentWidget() == label->parentWidget()) label->setBuddy(w);
        else if (i == 0) w->setAccessibleName(text);
        else if (qobject_cast<QComboBox*>(w) && qobject_cast<QLineEdit*>(inputs[i - 1]))
            w->setAccessibleName(text + QStringLiteral(" name"));
        else w->setAccessibleName(text + QLatin1Char(' ') + QString::number(i + 1));
    }
    // The label's mnemonic reaches a control made of several inputs through its focus proxy.
    if (!label->buddy() && field.size() == 1 && field.first()->focusProxy()) label->setBuddy(field.first());
}

} // namespace

bool isNamedInput(const QWidget* w)
{
    if (auto* b = qobject_cast<const QAbstractButton*>(w)) return b->text().remove(QLatin1Char('&')).trimmed().isEmpty();
    if (auto* v = qobject_cast<const QAbstractItemView*>(w))
        return qobject_cast<const QListView*>(w) || v->editTriggers() != QAbstractItemView::NoEditTriggers;
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w)
           || qobject_cast<const QTextEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w);
}

bool hasInputName(const QWidget* w)
{
    if (!w->accessibleName().trimmed().isEmpty()) return true;
    if (const QWidget* parent = w->parentWidget())
        for (const QLabel* l : parent->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
            if (l->buddy() == w && !labelName(l).isEmpty()) return true;
    return false;
}

QString labelName(const QLabel* label)
{
    if (label->textFormat() == Qt::RichText || Qt::mightBeRichText(label->text())) return {};
    // A separator ("/" between a period and its year) names nothing.
    if (std::none_of(label->text().cbegin(), label->text().cend(), [](QChar c) { return c.isLetterOrNumber(); })) return {};
    QString text = label->text();
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01")).remove(QLatin1Char('&')).replace(QLatin1Char('\x01'), QLatin1Char('&'));
    text = text.simplified();
    if (text.endsWith(QLatin1Char(':'))) text.chop(1);
    return text.trimmed();
}

void nameInputsByLabels(QWidget* window)
{
    // A label tied to a control made of several inputs (or to an input
    // inside one) names the control's inputs.
    for (QLabel* label : window->findChildren<QLabel*>()) {
        QWidget* control = label->buddy();
        while (control && control->parentWidget() && control->parentWidget() != label->parentWidget()) control = control->parentWidget();
        if (control && (control != label->buddy() || !isNamedInput(control))) name(label, {control});
    }
    for (QLayout* layout : window->findChildren<QLayout*>()) {
        if (auto* form = qobject_cast<QFormLayout*>(layout)) {
            // A form's label stands before its field (a widget or a row of them).
            for (int r = 0; r < form->rowCount(); ++r) {
                QLayoutItem* label = form->itemAt(r, QFormLayout::LabelRole);
                auto* l = label ? qobject_cast<QLabel*>(label->widget()) : nullptr;
                if (l && !l->buddy() && isCaption(l)) name(l, widgetsOf(form->itemAt(r, QFormLayout::FieldRole)));
            }
            continue;
        }
        auto* grid = qobject_cast<QGridLayout*>(layout);
        auto* box = qobject_cast<QBoxLayout*>(layout);
        if (!grid && !box) continue;
        for (int i = 0; i < layout->count(); ++i) {
            auto* label = qobject_cast<QLabel*>(layout->itemAt(i)->widget());
            if (!label || label->buddy() || !isCaption(label)) continue;
            name(label, grid ? fieldInGridRow(grid, i) : widgetsOf(nextInRow(box, i)));
        }
    }
    // The one input of a tab's page is named by the tab (a page of notes).
    for (QTabWidget* tabs : window->findChildren<QTabWidget*>())
        for (int i = 0; i < tabs->count(); ++i) {
            const QList<QWidget*> inputs = inputsOf({tabs->widget(i)});
            if (inputs.size() == 1 && !hasInputName(inputs.first()))
                inputs.first()->setAccessibleName(tabs->tabText(i).remove(QRegularExpression(QStringLiteral("&(?!&)"))));
        }
    // What is left unnamed is named by its hint (an arrow button's "Move
    // selected line up", the toolbar's "Select toolbar").
    for (QWidget* w : window->findChildren<QWidget*>())
        if (isNamedInput(w) && !w->toolTip().isEmpty() && !hasInputName(w)) w->setAccessibleName(w->toolTip());
}

} // namespace kt7::ui

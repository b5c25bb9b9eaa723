#include "platform/ui/EditEscape.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QWidget>

namespace kt7::ui {

namespace {

// Follows the focus inside one form: when it enters an edit, the edit's text
// then is its undo point, moved along whenever the form sets the edit's text
// (a typed change comes with undo history; a set text clears it).
class EditEscape : public QObject {
public:
    explicit EditEscape(QWidget* form) : QObject(form), form_(form)
    {
        form->installEventFilter(this);
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { entered(now); });
        entered(QApplication::focusWidget());
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != form_ || event->type() != QEvent::KeyPress) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Escape || key->modifiers() != Qt::NoModifier) return false;
        if (edit_ && edit_ == QApplication::focusWidget() && !edit_->isReadOnly() && edit_->text() != text_) restore();
        return true;
    }

private:
    void entered(QWidget* now)
    {
        if (!now || now == focus_ || !form_->isAncestorOf(now)) return; // another window, or back from a message
        focus_ = now;
        disconnect(shown_);
        edit_ = qobject_cast<QLineEdit*>(now);
        if (!edit_ || inItemView(edit_)) {
            edit_ = nullptr;
            return;
        }
        keepPoint();
        shown_ = connect(edit_, &QLineEdit::textChanged, this, [this] {
            if (!edit_->isUndoAvailable()) keepPoint();
        });
    }

    void keepPoint()
    {
        text_ = edit_->text();
        modified_ = edit_->isModified();
    }

    void restore()
    {
        const QString text = text_;
        const bool modified = modified_;
        edit_->setText(text);
        edit_->setModified(modified);
        modified_ = modified;
        emit edit_->textEdited(text); // the form takes it as it takes typing
    }

    // A cell editor: its view serves its Escape.
    bool inItemView(const QWidget* w) const
    {
        for (const QWidget* p = w->parentWidget(); p && p != form_; p = p->parentWidget())
            if (qobject_cast<const QAbstractItemView*>(p)) return true;
        return false;
    }

    QWidget* form_;
    QPointer<QWidget> focus_;
    QPointer<QLineEdit> edit_;
    QString text_;
    bool modified_ = false;
    QMetaObject::Connection shown_;
};

} // namespace

void serveEditEscape(QWidget* form) { new EditEscape(form); }

} // namespace kt7::ui

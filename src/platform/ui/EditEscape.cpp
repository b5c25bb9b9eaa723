#include "platform/ui/EditEscape.h"

#include "platform/ui/TypedBoxes.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QHash>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QWidget>

namespace kt7::ui {

namespace {

// Follows the focus inside one form: when the user enters an edit, the edit's
// text then is its undo point, moved along whenever the form sets the edit's
// text (a typed change comes with undo history; a set text clears it). When
// the program puts the focus back on an edit still holding what the user
// typed on the last visit (a refusal of it), that visit goes on, its undo
// point with it.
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
        if (event->type() == QEvent::FocusIn && watched != form_) {
            // How the focus comes into an edit visited before (the form's own
            // setFocus, or the user's Tab, click or shortcut).
            entering_ = watched;
            enteringReason_ = static_cast<QFocusEvent*>(event)->reason();
            return false;
        }
        if (watched != form_ || event->type() != QEvent::KeyPress) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Escape || key->modifiers() != Qt::NoModifier) return false;
        auto* focused = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        if (!focused || focused->isReadOnly() || !form_->isAncestorOf(focused)) return true;
        if (TypedBox* box = TypedBox::of(focused); box && box->typed()) {
            box->giveBack(); // the text held before the typing its form has not taken
        } else if (focused == edit_ && edit_->text() != text_) {
            restore();
        }
        return true;
    }

private:
    struct Point {
        QString text;
        bool modified = false;
    };

    void entered(QWidget* now)
    {
        // Another window, back from a message, or a move already undone by a
        // refusal that put the focus back meanwhile.
        if (!now || now == focus_ || now != QApplication::focusWidget() || !form_->isAncestorOf(now)) return;
        if (edit_) visits_.insert(edit_, {text_, modified_});
        focus_ = now;
        disconnect(shown_);
        edit_ = qobject_cast<QLineEdit*>(now);
        if (!edit_ || inItemView(edit_)) {
            edit_ = nullptr;
            return;
        }
        const bool refocused = entering_ == edit_ && enteringReason_ == Qt::OtherFocusReason;
        if (refocused && edit_->isUndoAvailable() && visits_.contains(edit_)) {
            text_ = visits_.value(edit_).text;
            modified_ = visits_.value(edit_).modified;
        } else {
            keepPoint();
        }
        if (!visits_.contains(edit_)) {
            edit_->installEventFilter(this);
            QLineEdit* edit = edit_;
            connect(edit, &QObject::destroyed, this, [this, edit] { visits_.remove(edit); });
            visits_.insert(edit_, {text_, modified_});
        }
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
    QHash<QLineEdit*, Point> visits_; // each edit visited, with the undo point of its last visit
    QPointer<QObject> entering_;      // the edit the focus last came into, and how
    Qt::FocusReason enteringReason_ = Qt::OtherFocusReason;
};

} // namespace

void serveEditEscape(QWidget* form) { new EditEscape(form); }

} // namespace kt7::ui

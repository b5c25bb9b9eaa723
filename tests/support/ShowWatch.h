#pragma once
// Records, each time a window is shown, whether a dialog was still on the
// screen then (a window shown around a modal dialog is placed around it).
#include <QEvent>
#include <QList>
#include <QObject>
#include <QWidget>

namespace kt7::test {

class ShowWatch : public QObject {
public:
    ShowWatch(QWidget* window, QWidget* dialog) : dialog_(dialog) { window->installEventFilter(this); }
    QList<bool> dialogShownAtShow;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Show) dialogShownAtShow << dialog_->isVisible();
        return false;
    }

private:
    QWidget* dialog_;
};

} // namespace kt7::test

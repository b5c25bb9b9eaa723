#pragma once
// A combo box over a short list of names the program holds (a filter's
// sources, the account types, the toolbars, a statement's column formats): a
// name typed into it, closed or in its open list, takes its row by the one
// rule of every combo whose rows are names, as a lookup combo's does; the
// row a typed name took is chosen at once and said (`activated`) once the
// name ends. Tab in the open list takes the row highlighted and moves on,
// Shift+Tab back; other Ctrl and Alt keys are the window's.
#include <QComboBox>

namespace kt7::ui {

class NameCombo : public QComboBox {
    Q_OBJECT
public:
    explicit NameCombo(QWidget* parent = nullptr);
    ~NameCombo() override;

    void showPopup() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class Names;
    friend class Names;
    Names* names_;
};

} // namespace kt7::ui

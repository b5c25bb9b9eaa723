#pragma once
// The combo box a lookup combo shows (the combo's own business: nothing
// outside platform/ui/lookup and LookupCombo includes this). It reads its
// rows when it is opened or typed into, and carries out the keys, the wheel
// and the scroll bar over the whole table, past the window of rows it holds.
#include "platform/ui/lookup/LookupModel.h"
#include "platform/ui/lookup/TypedName.h"

#include <QComboBox>
#include <QEvent>
#include <QPointer>
#include <functional>

class QAbstractItemView;

namespace kt7::ui::lookup {

// The input a user gives the box: keys, any button's press, release and
// double click, the wheel and a context-menu request.
bool isBoxInput(const QEvent* event);
// The keys that move the choice of the closed box: Up, Down, Page Up, Page
// Down, Home, End.
bool movesTheChoice(int key);

class LookupBox : public QComboBox, private NameRows {
    Q_OBJECT
public:
    explicit LookupBox(QWidget* parent);
    ~LookupBox() override;

    LookupModel* rows() const { return model_; }
    // Reads from `source` now, around the choice, "none" shown as `empty`.
    void fill(std::unique_ptr<RowSource> source, const std::optional<EmptyFirst>& empty);
    // Reads the rows around the choice and shows them, keeping the choice.
    // The first fill chooses as an emptied combo given rows does (its first row).
    void refill();
    // Whether it has been given its rows' source.
    bool filled() const { return model_->hasSource(); }
    void setFilled(std::function<void()> filled) { filled_ = std::move(filled); }
    // Whether Delete chooses "none" (unless set: where there is an empty row).
    void setNoneByDelete(bool none) { noneByDelete_ = none; }
    bool noneByDelete() const { return noneByDelete_.value_or(model_->hasEmptyRow()); }

    // The key of the row chosen; invalid when none is.
    QVariant chosenKey() const;
    // Chooses the row of `key` (read afresh when `fresh`), else "none"; true
    // when a row holding the key is chosen.
    bool chooseKey(const QVariant& key, bool fresh);
    void chooseNone();
    // Chooses the row of `key` among the rows held, reading nothing ("none"
    // for a key that names no row); "none" and false when none holds it.
    bool chooseHeld(const QVariant& key);
    // Closes the list, choosing the row highlighted in it.
    void closeListChoosingHighlighted();
    // Shows the list as a table of the rows' columns.
    void showColumns(int firstColumnWidth, int listWidth, bool lines);

    // Runs `left` with the type of an input the box leaves, just before Qt
    // carries it on up to the lookup combo and the window.
    void setWhenLeft(std::function<void(QEvent::Type)> left) { whenLeft_ = std::move(left); }
    // Takes input given to the lookup combo itself (`event`, in the box's own
    // coordinates): the box's own handlers, once, without its watchers and
    // without passing it up. True when the box took it.
    bool takeInput(QEvent* event);

signals:
    // The user took a row (or "none"), the rows settled around it; a row a
    // typed name took is said once the name ends (TypedName).
    void taken();

protected:
    bool event(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The rows a name typed into it is sought in.
    void readForName() override;
    int findFrom(const QString& text, int from) override;
    int findFirst(const QString& text) override;
    QVariant markOf(int row) const override;
    int rowMarked(const QVariant& mark) override;
    QVariant begins(int row) override;
    void putBack(const QVariant& mark) override;
    void tell() override;
    void tabOut(int highlighted, bool forward) override;

    static bool opensOrChooses(const QKeyEvent* k);
    bool moveInClosedCombo(int key);
    void take(int row);
    void settleAroundChoice();
    void moveInOpenList(bool toEnd);
    void watchList();

    LookupModel* model_;
    QPointer<QAbstractItemView> watched_;
    TypedName* name_;                 // the name being typed
    std::optional<LookupRow> before_; // the row a name typed into the closed combo began on
    std::function<void()> filled_; // whenLookupFilled()
    bool fresh_ = false;           // refilled since the focus entered the combo
    bool jumping_ = false;         // the list's rows being replaced by a drag to an end
    std::optional<bool> noneByDelete_; // unset: as the empty row says
    std::function<void(QEvent::Type)> whenLeft_;
    bool takingInput_ = false; // input given to the combo: nothing is passed up from the box
};

} // namespace kt7::ui::lookup

#pragma once
// The combo box a lookup combo shows (the combo's own business: nothing
// outside platform/ui/lookup and LookupCombo includes this). It reads its
// rows when it is opened or typed into, and carries out the keys, the wheel
// and the scroll bar over the whole table, past the window of rows it holds.
#include "platform/ui/lookup/LookupModel.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QPointer>
#include <functional>

class QAbstractItemView;

namespace kt7::ui::lookup {

// The input a user gives the box: keys, clicks and the wheel.
bool isBoxInput(const QEvent* event);
// The keys that move the choice of the closed box: Up, Down, Page Up, Page
// Down, Home, End.
bool movesTheChoice(int key);

class LookupBox : public QComboBox {
    Q_OBJECT
public:
    explicit LookupBox(QWidget* parent);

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
    // Closes the list, choosing the row highlighted in it.
    void closeListChoosingHighlighted();
    // Shows the list as a table of the rows' columns.
    void showColumns(int firstColumnWidth, int listWidth, bool lines);

    // Whether `event` is one the box left to its window (a key it does not
    // take, on its way up through the lookup combo); asked once, as it passes.
    bool takeLeft(const QEvent* event)
    {
        const bool left = event == left_;
        if (left) left_ = nullptr;
        return left;
    }

signals:
    // The user took a row (or "none"), the rows settled around it.
    void taken();

protected:
    bool event(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static bool opensOrChooses(const QKeyEvent* k);
    bool moveInClosedCombo(int key);
    bool typedIntoClosedCombo(const QKeyEvent* k);
    void take(int row);
    void settleAroundChoice();
    void moveInOpenList(bool toEnd);
    void watchList();

    LookupModel* model_;
    QPointer<QAbstractItemView> watched_;
    QString typed_; // the letters typed in quick succession
    QElapsedTimer typedAt_;
    std::function<void()> filled_; // whenLookupFilled()
    bool fresh_ = false;           // refilled since the focus entered the combo
    bool jumping_ = false;         // the list's rows being replaced by a drag to an end
    std::optional<bool> noneByDelete_; // unset: as the empty row says
    const QEvent* left_ = nullptr; // the last input event the box did not take
};

} // namespace kt7::ui::lookup

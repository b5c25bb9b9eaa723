#pragma once
// Budget entry: one budget of an account (with up to three sub-accounts) for
// a year, its opening balance and twelve period amounts, each typed or set
// with a track bar that follows the account's natural sign. Created per use
// by the GL Budget browser; frees itself on close.
#include "platform/ui/LookupCombo.h"
#include "ledger/GLBudgetEntry.h"

#include <QWidget>
#include <array>
#include <memory>

class QComboBox;
class QLineEdit;
class QPushButton;
class QSlider;
class QToolButton;

namespace kt7::ledger {

class GLBalanceBrowser;

class TfrmGLBudgetAccount : public QWidget {
    Q_OBJECT
public:
    // `browser` is reloaded and positioned on the budget after a save (may be null).
    explicit TfrmGLBudgetAccount(db::Database& db, GLBalanceBrowser* browser = nullptr, QWidget* parent = nullptr);
    ~TfrmGLBudgetAccount() override;

    GLBudgetEntry& entry() { return *entry_; }
    // A new budget for an account (0: none), or the budget with this key; false when it is gone.
    void newBudget(int glAccountId);
    bool openBudget(const BudgetKey& key);

    // The form's scale of the track bars (set when shown).
    Money scale() const { return scale_; }
    int TrackBarPosition(Money amount) const;
    Money AmountViaTrackBar(int position);

    // Commands; OK raises the refusals after focusing their control.
    // Returns true when the form was saved (or had nothing to save) and closed.
    bool btnOKClick();
    void btnCancelClick();
    void btnGLAccountClick();
    // Leaving the account number edit (raises "Account no. '<n>' not found...").
    void editGLAccountExit();
    // Leaving the year edit (raises "Year invalid...\nEnter year as 2 digits").
    void editGLYearExit();
    // Leaving an amount edit (index 0: opening balance).
    void amountExit(int index);
    // A track bar moved by the user.
    void trackBarMoved(int index, int position);

    QLineEdit* editGLAccount = nullptr;
    ui::LookupCombo* cboGLAccount = nullptr;
    QToolButton* btnGLAccount = nullptr;
    std::array<ui::LookupCombo*, 3> cboSubAccount{};
    QLineEdit* editGLYear = nullptr;
    std::array<QLineEdit*, 13> editAmount{}; // 0: editOpeningBal
    std::array<QSlider*, 13> trackBar{};
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* btnHelp = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fillCombos();
    void showEntry();
    void showAmount(int index);
    QString yearText(bool editing) const; // the year's box: two digits while edited, else four
    void placeBar(int index);
    void placeBars();
    void updateCaption();
    void run(const std::function<void()>& command);
    std::unique_ptr<GLBudgetEntry> entry_;
    GLBalanceBrowser* browser_;
    Money scale_ = Money::fromUnits(100000000);
    bool filling_ = false;
    bool closing_ = false;
};

} // namespace kt7::ledger

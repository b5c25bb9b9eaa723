#pragma once
// What the ledger's browsers (GL Totals, GL History, GL Budget) share: the
// year and period typed into their filters, the account reference texts,
// the account type words, and the year box with its "All" check.
#include "platform/db/Database.h"

#include <QHash>
#include <QString>
#include <QWidget>
#include <optional>

class QCheckBox;
class QLineEdit;
class QToolButton;

namespace kt7::ledger {

// A year typed into a filter: a whole number from 0 to 2050. Anything else
// raises "'<text>' is not a valid year...\nEnter a year from 0 to 2050".
int parseFilterYear(const QString& text);
// A period typed into a filter: a whole number from 1 to 12, else
// "'<text>' is not a valid period...\nEnter a period from 1 to 12".
int parseFilterPeriod(const QString& text);

// "Asset", "Liability", "Revenue", "Expense", "Equity" for 1 to 5; "" for another value.
QString accountTypeWord(int accountType);
// The account types' words in order (the filters' drop-down lists).
QStringList accountTypeWords();

// The company's fiscal year, 0 while none is set.
int companyFiscalYear(db::Database& db);

// The account and sub-account numbers and names of a company, read at once,
// for the browsers' account reference texts. reload() reads them afresh.
class AccountNames {
public:
    void reload(db::Database& db);
    QString number(int glAccountId) const { return accounts_.value(glAccountId).number; }
    QString name(int glAccountId) const { return accounts_.value(glAccountId).name; }
    QString subCode(int dimension, int subAccountId) const;
    QString subName(int dimension, int subAccountId) const;
    // GLAccountwSubs and AccountNamewSubs of an account with sub-accounts (0 for none).
    QString withSubs(int glAccountId, int sub1, int sub2, int sub3) const;
    QString nameWithSubs(int glAccountId, int sub1, int sub2, int sub3) const;

private:
    struct Entry {
        QString number, name;
    };
    QHash<int, Entry> accounts_;
    QHash<int, Entry> subs_[3];
};

// The account name followed by " - " and each present sub-account name.
QString nameWithSubs(const QString& accountName, const QString& sub1, const QString& sub2, const QString& sub3);

// A filter's year (or period) box: an edit with an up-down beside it and an
// "All" check box. The edit reads "<All>" while "All" is checked; typing
// unchecks it; leaving the edit empty checks it again; unchecking proposes a
// value (the company's fiscal year, or "1997"; for a period "1"); the
// up-down unchecks "All", focuses the edit and steps the number.
class AllNumberBox : public QWidget {
    Q_OBJECT
public:
    enum class Kind { Year, Period };
    AllNumberBox(Kind kind, const QString& editName, const QString& upDownName, const QString& checkName, QWidget* parent = nullptr);

    QLineEdit* edit = nullptr;
    QToolButton* up = nullptr;
    QToolButton* down = nullptr;
    QCheckBox* chkAll = nullptr;

    bool all() const;
    void setAll(bool all);
    // Unchecks "All" and shows `value`.
    void setValue(int value);
    // The typed value, parsed by the kind's rule (raises on bad text); nullopt while "All" is checked.
    std::optional<int> value() const;
    // The value as a filter's OK reads it: bad text leaves the edit focused
    // and selected, then raises.
    std::optional<int> checkedValue();
    // Leaving the edit: an empty edit becomes "<All>" with "All" checked.
    void editExit();
    // The up-down: +1 or -1.
    void step(int delta);

    // What the dialog remembers when it is shown, and puts back on Cancel.
    struct State {
        bool all = true;
        QString text;
    };
    State state() const;
    void restore(const State& s);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void allToggled(bool checked);
    Kind kind_;
    bool writing_ = false;
};

} // namespace kt7::ledger

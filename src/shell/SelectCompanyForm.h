#pragma once
// Select Company: the whole company list with a type-ahead edit box. The edit
// box and the list (CompanyPicker) are shared with Organize Companies.
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace kt7::shell {

class TfrmKT7;

// The type-ahead rule of the company lists. The candidate is the edit text
// without its last character for Backspace; otherwise the text before the
// selection (all of it when nothing is selected) followed by the typed
// character. The match is the first entry that begins with the candidate,
// letter case ignored; -1 when none does.
QString typeAheadCandidate(const QString& text, int selectionStart, int selectionLength, QChar typed, bool backspace);
int typeAheadMatch(const QStringList& entries, const QString& candidate);

// The company names of the settings file, sorted without regard to letter case.
QStringList sortedCompanyNames();

// An edit box over a sorted list: clicks, Up/Down and typing keep the two in step.
class CompanyPicker : public QObject {
    Q_OBJECT
public:
    CompanyPicker(QLineEdit* edit, QListWidget* list, QObject* parent = nullptr);
    // The two boxes it works on, made on `dialog`: the edit "editCompany" and
    // the list "lboCompanies", neither with a label of its own.
    static void createBoxes(QWidget* dialog, QLineEdit*& edit, QListWidget*& list);
    // Fills the list and selects the first entry.
    void load(const QStringList& names);
    // Selects the entry in row `row` (none when out of range) and copies it into the edit box.
    void select(int row);
    QString selected() const; // "" when none
    bool eventFilter(QObject* watched, QEvent* event) override;
signals:
    void selectionChanged();

private:
    QLineEdit* edit_;
    QListWidget* list_;
};

class TfrmSelectCompany : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSelectCompany(TfrmKT7* mainWindow, QWidget* parent = nullptr);
    QLineEdit* editCompany = nullptr;
    QListWidget* lboCompanies = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
    CompanyPicker* picker = nullptr;

    void btnOKClick();

private:
    TfrmKT7* main_;
};

} // namespace kt7::shell

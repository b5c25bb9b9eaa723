/*
 * The company chooser shared by the company dialogs. Company names come from the "Companies"
 * settings section, sorted without regard to case. CompanyPicker pairs a line edit with a list: it
 * filters the edit's key presses for arrow-key movement and type-ahead completion against the
 * list, and emits selectionChanged whenever the current row changes. TfrmSelectCompany builds the
 * boxes with that picker, and on OK it opens the chosen company through the main window, or starts
 * the sample set-up or the new-company wizard first when these are needed.
 */
#include "shell/SelectCompanyForm.h"
#include "platform/ui/DialogButtons.h"

#include "platform/system/Error.h"
#include "platform/ui/Application.h"
#include "platform/ui/WindowRegistry.h"
#include "shell/KT7Form.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>
#include <algorithm>

namespace kt7::shell {

namespace {
const QString kCompanies = QStringLiteral("Companies");
const QString kSampleData = QStringLiteral("Sample Data");
} // namespace

QString typeAheadCandidate(const QString& text, int selectionStart, int selectionLength, QChar typed, bool backspace)
{
    // Backspace drops the last character of the whole text, whatever is selected: "Acme" gives
    // "Acm".
    if (backspace) return text.left(std::max<qsizetype>(0, text.size() - 1));
    // Typing over the completed tail: text "Acme" with "cme" selected from 1, then 'p', gives
    // "Ap".
    if (selectionLength > 0) return text.left(selectionStart) + typed;
    return text + typed;
}

int typeAheadMatch(const QStringList& entries, const QString& candidate)
{
    for (int i = 0; i < entries.size(); ++i)
        if (entries[i].startsWith(candidate, Qt::CaseInsensitive)) return i;
    return -1;
}

QStringList sortedCompanyNames()
{
    // The keys of the section are the company names; the values, read later, are their folders.
    QStringList names = TfrmKT7::settings().sectionKeys(kCompanies);
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return names;
}

CompanyPicker::CompanyPicker(QLineEdit* edit, QListWidget* list, QObject* parent) : QObject(parent), edit_(edit), list_(list)
{
    edit_->installEventFilter(this);
    connect(list_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { select(list_->row(item)); });
}

void CompanyPicker::load(const QStringList& names)
{
    list_->clear();
    list_->addItems(names);
    // An empty list leaves nothing selected and the edit box empty.
    select(names.isEmpty() ? -1 : 0);
}

void CompanyPicker::select(int row)
{
    // An out-of-range row clears the list and the edit box, so selected() then returns an empty
    // name.
    if (row < 0 || row >= list_->count()) {
        list_->setCurrentRow(-1);
        list_->clearSelection();
        edit_->clear();
    } else {
        list_->setCurrentRow(row);
        edit_->setText(list_->item(row)->text());
        edit_->selectAll();
    }
    // Emitted for both branches, including when the selection is cleared.
    emit selectionChanged();
}

QString CompanyPicker::selected() const
{
    QListWidgetItem* item = list_->currentItem();
    // The item must be current and also selected. A current row with the selection cleared counts
    // as no choice.
    return item && item->isSelected() ? item->text() : QString();
}

bool CompanyPicker::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != edit_ || event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) {
        const int row = list_->currentRow() + (key->key() == Qt::Key_Up ? -1 : 1);
        select(std::clamp(row, 0, list_->count() - 1));
        return true;
    }
    const bool backspace = key->key() == Qt::Key_Backspace;
    const QString typed = key->text();
    // Other non-printable keys such as Left, Home or Tab return false, so the edit box handles
    // them itself.
    if (!backspace && (typed.size() != 1 || !typed[0].isPrint())) return false;
    QStringList entries;
    for (int i = 0; i < list_->count(); ++i) entries << list_->item(i)->text();
    const QString candidate = typeAheadCandidate(edit_->text(), edit_->selectionStart(), int(edit_->selectedText().size()),
                                                 backspace ? QChar() : typed[0], backspace);
    const int row = typeAheadMatch(entries, candidate);
    // A key that matches no company is swallowed with a beep, so the edit text always stays a
    // prefix of some company.
    if (row < 0) {
        QApplication::beep();
        return true;
    }
    list_->setCurrentRow(row);
    emit selectionChanged();
    // The row is already moved; returning false lets the edit box delete the character with its
    // own Backspace handling.
    if (backspace) return false; // the edit box takes the Backspace itself
    edit_->setText(entries[row]);
    // Shows the whole name with the untyped rest selected. With "Acme" and "Apex", typing 'A'
    // gives "Acme" with "cme" selected, and the next key replaces that tail.
    edit_->setSelection(int(candidate.size()), int(entries[row].size() - candidate.size()));
    return true;
}

void CompanyPicker::createBoxes(QWidget* dialog, QLineEdit*& edit, QListWidget*& list)
{
    edit = new QLineEdit(dialog);
    edit->setObjectName(QStringLiteral("editCompany"));
    list = new QListWidget(dialog);
    list->setObjectName(QStringLiteral("lboCompanies"));
    edit->setAccessibleName(QStringLiteral("Company"));
    list->setAccessibleName(QStringLiteral("Companies"));
}

TfrmSelectCompany::TfrmSelectCompany(TfrmKT7* mainWindow, QWidget* parent) : QDialog(parent), main_(mainWindow)
{
    ui::registerWindow(this, QStringLiteral("frmSelectCompany"));
    setWindowTitle(QStringLiteral("Select Company"));
    auto* box = new QVBoxLayout(this);
    CompanyPicker::createBoxes(this, editCompany, lboCompanies);
    box->addWidget(editCompany);
    box->addWidget(lboCompanies);
    auto* buttons = ui::okCancelRow(this, btnOK, btnCancel);
    box->addLayout(buttons);
    picker = new CompanyPicker(editCompany, lboCompanies, this);
    picker->load(sortedCompanyNames());
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Failures thrown by btnOKClick, such as "No company selected", show as a message and skip
    // accept, so the dialog stays open for another choice.
    auto ok = [this] {
        try {
            btnOKClick();
        } catch (const std::exception& e) {
            ui::showFailure(e);
        }
    };
    connect(btnOK, &QPushButton::clicked, this, ok);
    // A double-click takes the same path as OK. The click that comes before it has already
    // selected the row through the picker.
    connect(lboCompanies, &QListWidget::itemDoubleClicked, this, ok);
    editCompany->setFocus();
}

void TfrmSelectCompany::btnOKClick()
{
    const QString name = picker->selected();
    if (name.isEmpty()) throw UserError(QStringLiteral("No company selected"));
    // The folder is the value stored under the company's name in the "Companies" settings section.
    const QString folder = TfrmKT7::settings().readString(kCompanies, name);
    if (name == kSampleData && main_->sampleNeedsSetUp(folder)) {
        // The dialog is hidden before each follow-up step runs, so it is no longer on screen
        // during that step.
        hide();
        main_->createSampleRequest();
    } else if (main_->OpenCompany(name, folder)) { // refused, it leaves the menus as they must be
        if (main_->Login()) {
            main_->EnableMenus(true);
            if (main_->companyTableEmpty()) {
                hide();
                main_->runNewCompanyWizard(name);
            }
        } else {
            // A failed login leaves the company open but with the menus disabled.
            main_->EnableMenus(false);
        }
    }
    // Reached on every path that does not throw, including when OpenCompany refuses, so the dialog
    // closes once a choice is acted on.
    accept();
}

} // namespace kt7::shell

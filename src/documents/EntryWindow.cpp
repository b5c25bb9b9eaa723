#include "documents/EntryWindow.h"
#include "documents/LineGrid.h"

#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/SqlDialect.h"
#include "platform/system/Error.h"
#include "platform/ui/Application.h"
#include "platform/ui/EditEscape.h"
#include "platform/ui/TwoDigitYear.h"
#include "platform/ui/TypedBoxes.h"
#include "platform/ui/TypedNumber.h"
#include "shell/MainServices.h"

#include <QCloseEvent>
#include <QDataStream>
#include <QEvent>
#include <QBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTableView>
#include <QWidget>

namespace kt7::documents {

void serveEntryEscape(QWidget* window) { ui::serveEditEscape(window); }

bool passEditGate(const QString& table, const std::function<Decision()>& beginChange, QWidget* window, const std::function<void()>& reshow)
{
    std::optional<Decision> d; // stays empty when the lock was given up, or the change failed and said why
    std::exception_ptr said;   // the failure said; none after a refusal
    shell::runEdit(table, [&] {
        try {
            d = beginChange();
        } catch (const std::exception&) {
            said = std::current_exception();
            throw;
        }
    });
    if (d) said = nullptr; // a later try went through
    const bool ok = d && ui::accept(*d, window);
    if (ok) return true;
    // Refused or failed, as was said: the document shown again.
    ui::showAgainQuietly(reshow, said);
    return false;
}

std::optional<int> periodFromEdit(const QLineEdit* edit, const QString& field, QWidget* window)
{
    const ui::TypedNumber<int> period =
        ui::readWholeNumber(edit->text(), {.caption = QStringLiteral("Period"), .kind = ui::NumberKind::WholeNumber});
    if (!period.ok()) {
        ui::focusDecisionField(period.refusal(field), window);
        throw UserError(period.error);
    }
    return period.value;
}

std::optional<int> yearFromEdit(const QLineEdit* edit, std::optional<int> stored, const QString& field, QWidget* window)
{
    const QString year = edit->text().trimmed();
    if (year.size() == 4 && stored && year == QString::number(*stored)) return stored;
    try {
        return ui::yearFromTwoDigits(year);
    } catch (...) {
        ui::focusDecisionField(Decision::refuse({}, field), window);
        throw;
    }
}

void takeYearWhenLeft(const YearEdit& year, bool& filling)
{
    ui::showTwoDigitsWhileEdited(year.edit);
    ui::takeWhenLeft(year.edit, [year, filling = &filling] {
        if (year.changing())
            if (const Decision d = year.takeYear(ui::yearFromTwoDigits(year.edit->text())); !d) throw UserError(d.message);
        const QScopedValueRollback<bool> writing(*filling, true);
        const std::optional<int> y = year.year();
        year.edit->setText(y ? QString::number(*y) : QString());
    });
}

bool saveEntry(QWidget* window, const std::function<void()>& takeHeader, const std::function<Decision(bool confirmed)>& save,
               const std::function<void()>& refused)
{
    try {
        takeHeader();
        Decision d = save(false);
        // A warning (a period outside the expected range…) is saved once the user confirms it.
        if (d.needsConfirmation() && ui::accept(d, window)) d = save(true);
        if (d.needsConfirmation()) return false; // the warning was cancelled: abandoned silently
        if (!ui::accept(d, window)) {
            // A line refused: Esc there undoes it, whatever cell editor is open.
            if (auto* grid = d.field.isEmpty() ? nullptr : window->findChild<LineGrid*>(d.field); grid && d.row >= 0)
                grid->lineRefused(d.row);
            if (refused) refused();
            return false;
        }
    } catch (const std::exception& e) {
        ui::showFailure(e);
        return false;
    }
    return true;
}

void closeEntryWindow(const EntryClose& close, QCloseEvent* event)
{
    // A value still in an open cell editor is part of what the question asks
    // about, also on a stored document nothing else has changed yet; one the
    // window refuses keeps the window open, the user on its cell, and nothing
    // is saved or given up.
    if (!*close.closing && !close.commit()) {
        event->ignore();
        return;
    }
    // A box typed into and not yet left is a change, whether or not its
    // typing has begun one in the document.
    const bool typed = !*close.closing && close.window && ui::holdsTypedBoxes(close.window);
    if (*close.closing || (!close.changing() && !typed)) {
        discardOnClose(close.discard);
        event->accept();
        return;
    }
    if (!typed && close.untouched()) {
        discardOnClose(close.discard);
        event->accept();
        return;
    }
    const ui::Button answer =
        ui::messageBox(QStringLiteral("Do you want to save changes?"), ui::appTitle(), ui::Yes | ui::No | ui::Cancel, close.icon);
    if (answer == ui::Yes) {
        close.ok();
        if (*close.closing) event->accept();
        else event->ignore();
    } else if (answer == ui::No) {
        discardOnClose(close.discard);
        event->accept();
    } else {
        event->ignore();
    }
}

void appendEntryLine(const EntryLines& lines)
{
    if (lines.posted()) {
        if (lines.refusePosted) lines.accept(lines.refusePosted());
        return;
    }
    if (!lines.grid->commitPending()) return;
    const int count = lines.count();
    if (count == 0 || !lines.untouched(count - 1)) {
        if (!lines.gate() || !lines.accept(lines.append())) return;
        lines.refill();
    }
    lines.grid->setCurrentCell(lines.grid->rowCount() - 1, 0);
    lines.grid->lineAppended(lines.grid->rowCount() - 1);
    lines.grid->setFocus();
}

void dropUntouchedLine(const EntryLines& lines, int row)
{
    if (row < 0 || row >= lines.count() || row == lines.grid->currentRow() || lines.posted()) return;
    if (!lines.untouched(row)) return;
    if (!lines.remove(row)) return;
    lines.grid->lineRemoved(row);
    lines.refill();
}

void deleteCurrentEntryLine(const EntryLines& lines)
{
    if (lines.posted()) return;
    const int row = lines.grid->currentRow();
    if (row < 0) return;
    try {
        if (lines.gate() && lines.accept(lines.remove(row))) {
            lines.grid->lineRemoved(row);
            lines.refill();
            if (lines.removed) lines.removed();
        }
    } catch (...) {
        // a failed delete is ignored, as the grid's Delete command always was
    }
}

QByteArray storedDocumentRows(db::Database& db, const DocumentTables& tables, int id)
{
    QByteArray rows;
    QDataStream out(&rows, QIODevice::WriteOnly);
    for (const QString& name : {tables.header, tables.lines}) {
        // Every field of every row, the lines in the order they were written.
        const db::TableDef& table = db.table(name);
        QStringList fields;
        for (const db::FieldDef& f : table.fields) fields << db::sql::quoteId(f.name);
        db::Query q(db);
        q.lines() << QStringLiteral("SELECT %1 FROM %2").arg(fields.join(QLatin1Char(',')), db::sql::quoteId(table.name))
                  << QStringLiteral("WHERE %1 = :id ORDER BY %2").arg(db::sql::quoteId(tables.idField), db::sql::RowId);
        q.bind(QStringLiteral("id"), id);
        bool any = false;
        for (q.open(); q.next(); any = true)
            for (int i = 0; i < fields.size(); ++i) out << q.value(i);
        if (!any && name == tables.header) return {};
    }
    return rows;
}

StoredDocument::StoredDocument(db::Database& db, DocumentTables tables, QString word, std::function<bool(int id)> open,
                               std::function<void()> cancel)
    : db_(db), tables_(std::move(tables)), word_(std::move(word)), open_(std::move(open)), cancel_(std::move(cancel))
{
}

void StoredDocument::reading(int id)
{
    // Read before the window reads the document: a change made in between is
    // then seen as a change, never missed.
    id_ = id;
    read_ = storedDocumentRows(db_, tables_, id);
}

bool StoredDocument::unchanged()
{
    if (read_.isEmpty()) return true; // a new document, or the change has begun
    if (storedDocumentRows(db_, tables_, id_) != read_) return false;
    read_.clear();
    return true;
}

void StoredDocument::showAgain()
{
    if (open_(id_)) return;
    ui::messageDlg(QStringLiteral("This %1 has been deleted by another user.").arg(word_), ui::DlgType::Information, ui::OK);
    cancel_();
}

bool passEditGate(const QString& table, const std::function<Decision()>& beginChange, QWidget* window, const std::function<void()>& reshow,
                  StoredDocument& stored)
{
    bool stale = false; // changed or deleted since the window read it: the shared message, then shown again
    const auto begin = [&] {
        try {
            const Decision begun = beginChange();
            // The change begins under the record lock: from the document the window shows, or not at all.
            if (begun.allowed() && !stored.unchanged()) throw db::recordChanged(table);
            return begun;
        } catch (const db::DbError& e) {
            stale = e.code() == db::ErrRecordChanged;
            throw;
        }
    };
    const bool ok = passEditGate(table, begin, window, [&] {
        if (!stale) reshow();
    });
    if (stale) stored.showAgain();
    return ok;
}

void discardOnClose(const std::function<void()>& discard)
{
    try {
        discard();
    } catch (const db::DbError& e) {
        if (e.code() != db::ErrConnectionLost) ui::showFailure(e);
    } catch (const std::exception& e) {
        ui::showFailure(e);
    }
}

void cancelEntryWindow(QWidget* window, bool& closing, const std::function<void()>& discard)
{
    discardOnClose(discard);
    closing = true;
    window->close();
}

QWidget* newBottomPanel(QWidget* window)
{
    auto* panel = new QWidget(window);
    panel->setObjectName(QStringLiteral("pnlBottom"));
    return panel;
}

void addOKCancelHelp(QBoxLayout* row, QPushButton*& ok, QPushButton*& cancel, QPushButton*& help)
{
    ok = new QPushButton(QStringLiteral("&OK"));
    ok->setObjectName(QStringLiteral("btnOK"));
    cancel = new QPushButton(QStringLiteral("&Cancel"));
    cancel->setObjectName(QStringLiteral("btnCancel"));
    help = new QPushButton(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("btnHelp"));
    row->addWidget(ok);
    row->addWidget(cancel);
    row->addWidget(help);
}

} // namespace kt7::documents

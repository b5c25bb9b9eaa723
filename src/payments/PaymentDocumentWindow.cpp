/*
 * Builds the pieces of the AP cheque and AR payment windows and the small conversions between
 * their widgets and a document. The widget makers create children owned by the window, and
 * layOutPaymentWindow stacks the header, the lines grid and a button panel. The bank and year
 * helpers move values between a combo or edit and optional integers, and invoiceChoices feeds the
 * invoice pick list from the database. closePaymentWindow connects the window's close to the
 * shared entry-close question.
 */
#include "payments/PaymentDocumentWindow.h"

#include "documents/LineGrid.h"
#include "documents/EntryWindow.h"
#include "ledger/BanksForm.h"
#include "platform/db/Query.h"
#include "platform/db/SqlDialect.h"
#include "platform/ui/Application.h"
#include "platform/ui/GridRows.h"
#include "platform/ui/WindowRegistry.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kt7::payments {

PeriodEdits makePeriodEdits(QWidget* window, int yearMaxLength)
{
    PeriodEdits edits;
    edits.period = new QLineEdit(window);
    edits.period->setObjectName(QStringLiteral("editGLPeriod"));
    edits.period->setMaxLength(2);
    edits.year = new QLineEdit(window);
    edits.year->setObjectName(QStringLiteral("editGLYear"));
    edits.year->setAccessibleName(QStringLiteral("Year"));
    // The caller sets the year's starting length; showDocumentYear later switches it between two
    // and four.
    edits.year->setMaxLength(yearMaxLength);
    return edits;
}

QLabel* buddyLabel(QWidget* window, const QString& text, QWidget* buddy)
{
    auto* label = new QLabel(text, window);
    label->setBuddy(buddy);
    return label;
}

QHBoxLayout* periodRow(QWidget* window, const PeriodEdits& edits, bool stretch)
{
    auto* row = new QHBoxLayout;
    row->addWidget(edits.period);
    row->addWidget(new QLabel(QStringLiteral("/"), window));
    row->addWidget(edits.year);
    if (stretch) row->addStretch();
    return row;
}

QHBoxLayout* stateRow(const DocumentStateLabels& labels)
{
    auto* row = new QHBoxLayout;
    row->addWidget(labels.posted);
    row->addWidget(labels.reconciled);
    row->addStretch();
    return row;
}

documents::LineGrid* makePaymentLinesGrid(QWidget* window, const QStringList& titles, int minimumRows)
{
    // Starts with no rows and one column for each title.
    auto* grid = new documents::LineGrid(0, int(titles.size()), window);
    grid->setAccessibleName(QStringLiteral("Invoices paid"));
    grid->setObjectName(QStringLiteral("DBGrid1"));
    grid->setHorizontalHeaderLabels(titles);
    grid->verticalHeader()->setVisible(false);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // Sums the header height, minimumRows default row heights and 4 pixels; for example, a 24 px
    // header and 5 rows of 30 px give 24 + 150 + 4 = 178.
    grid->setMinimumHeight(grid->horizontalHeader()->height() + minimumRows * grid->verticalHeader()->defaultSectionSize() + 4);
    return grid;
}

ui::FirstShowSize* layOutPaymentWindow(QDialog* window, QLayout* header, QTableWidget* grid, const QString& panelName,
                                       const QList<QPushButton*>& buttons, std::span<const int> columnWidths)
{
    auto* panel = new QWidget(window);
    panel->setObjectName(panelName);
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch();
    for (QPushButton* b : buttons) row->addWidget(b);
    auto* firstShowSize = new ui::FirstShowSize(window, panel);

    auto* box = new QVBoxLayout(window);
    box->addLayout(header);
    box->addWidget(grid, 1);
    box->addWidget(panel);
    // Width is the sum of the column widths plus 30 px of margin; for example, 100, 200 and 90
    // give 420. Height follows the layout's size hint.
    int width = 30;
    for (const int w : columnWidths) width += w;
    window->resize(width, window->sizeHint().height());
    return firstShowSize;
}

void showDocumentBank(ui::LookupCombo* combo, std::optional<int> bankId)
{
    combo->chooseKey(bankId ? QVariant(*bankId) : QVariant());
}

std::optional<int> chosenDocumentBank(const ui::LookupCombo* combo)
{
    const QVariant id = combo->chosenKey();
    // An invalid key, as the empty item has, maps to none; any other key is read as an int.
    return id.isValid() ? std::optional<int>(id.toInt()) : std::nullopt;
}

void connectBanksButton(QAbstractButton* button, QWidget* window, std::function<std::optional<int>()> bankId)
{
    // bankId is called at click time, not at connect time, so the list opens on whatever bank the
    // window holds then.
    QObject::connect(button, &QAbstractButton::clicked, window, [bankId = std::move(bankId)] {
        try {
            ledger::showBanks(bankId().value_or(0));
        } catch (const std::exception& e) {
            ui::showFailure(e);
        }
    });
}

QList<std::pair<QString, int>> invoiceChoices(db::Database& db, const PayableInvoices& invoices, int partyId, bool outstandingOnly,
                                              std::optional<int> own)
{
    // The names are the callers' constants, quoted as the dialect writes them.
    const QString id = db::sql::quoteId(invoices.idField);
    db::Query q(db);
    q.lines() << QStringLiteral("SELECT %1, \"InvoiceNo\" FROM %2 WHERE %3 = :party")
                     .arg(id, db::sql::quoteId(invoices.table), db::sql::quoteId(invoices.partyField));
    // Outstanding-only keeps the invoices still owing plus the line's own invoice, so an invoice
    // this line has fully paid stays in its pick list.
    if (outstandingOnly) q.lines() << QStringLiteral("AND (\"Owing\" <> 0 OR %1 = :own)").arg(id);
    // Sorts by invoice number, then by ID, so equal numbers keep a fixed order.
    q.lines() << QStringLiteral("ORDER BY \"InvoiceNo\", %1").arg(id);
    q.bind(QStringLiteral("party"), partyId);
    if (outstandingOnly) q.bind(QStringLiteral("own"), own.value_or(-1));
    QList<std::pair<QString, int>> choices;
    // The ID is read under the caller's unquoted idField, the name the quoted column comes back
    // as.
    for (q.open(); q.next();) choices.append({q.asString(QStringLiteral("InvoiceNo")), q.asInteger(invoices.idField)});
    return choices;
}

QString documentYearText(std::optional<int> year, bool editing)
{
    if (!year) return {};
    // While editing, the year modulo 100 is padded to two digits, so a remainder of 5 shows as
    // "05"; otherwise the full number is shown.
    return editing ? QStringLiteral("%1").arg(*year % 100, 2, 10, QLatin1Char('0')) : QString::number(*year);
}

void showDocumentYear(QLineEdit* edit, std::optional<int> year, bool editing)
{
    // The length changes first; if the text were set first, a four-digit year would be cut to the
    // old two-character limit.
    edit->setMaxLength(editing ? 2 : 4);
    edit->setText(documentYearText(year, editing));
}

void showSavedInList(const QString& listName, const char* locate, int documentId)
{
    // The slot is called by name through Qt's meta-object system, so the list must expose an
    // invokable slot with that name taking one int; nothing happens when the list is closed.
    if (QWidget* list = ui::findWindow(listName)) QMetaObject::invokeMethod(list, locate, Q_ARG(int, documentId));
}

void closePaymentWindow(QCloseEvent* event, const bool& closing, documents::LineGrid* grid, std::function<bool()> changing,
                        std::function<void()> ok, std::function<void()> cancel)
{
    // What the open cell editor holds is part of the change the question asks
    // about; a refusal of it keeps the window open.
    documents::EntryClose close;
    close.window = grid->window();
    close.closing = &closing;
    close.changing = std::move(changing);
    close.commit = [grid] { return grid->commitPending(); };
    // The window never reports itself untouched, which leaves the decision to changing and
    // closing.
    close.untouched = [] { return false; };
    close.ok = std::move(ok);
    // closing is captured by reference, so its value at close time decides: when OK or Cancel
    // already closed the window, cancel is not run a second time. The bool must outlive the close.
    close.discard = [&closing, cancel = std::move(cancel)] {
        if (!closing) cancel();
    };
    close.icon = ui::Icon::Warning;
    documents::closeEntryWindow(close, event);
}

} // namespace kt7::payments

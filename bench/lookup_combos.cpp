// How quickly the lookup combos over large tables answer, on a company of N
// vendors, customers and items each (default 100,000), on a local company and
// on the server when the KT7_TEST_PG_* variables name one:
//  - opening the Sales History filter and the Sales Reports wizard (made,
//    shown and their events done), with the statements they send;
//  - for each window's combo over vendors, customers or items: the first key
//    of a visit (the focus comes from another box, then Down) and opening its
//    list (Alt+Down until the list shows), min/median/max of 11 visits, with
//    the statements of one visit; then a visit after another workstation
//    added a row (the rows are read again, and the new row is offered);
//  - for each such combo, a whole name ("vendor q 050017", three words)
//    typed into it on a visit, then Tab, three ways: as a typist types,
//    150 ms apart by the platform's stamps ("name typed"); key by key at a
//    slow typist's pace, 1000 ms apart by the stamps ("name typed slowly");
//    and at 150 ms with a wrong letter after the first word ("vendorx", which
//    no name starts with) taken off by Backspace before the rest is typed
//    ("name mended"). For each way: the time of the first key and of the
//    others until each is done, the statements of the whole name, and
//    whether the row taken is the row named, over 11 visits;
//  - beside them, on a plain combo over the same rows, the earlier fills:
//    "once" (filled by one statement when the window opened and never again,
//    so a visit costs the key alone and a row added meanwhile is not
//    offered), "every visit" (all rows read by one statement and rebuilt on
//    each visit) and "cursor" (the sales windows' earlier fill: a cursor
//    walked one row a statement, on each visit; one visit measured).
//   bench_lookup_combos [N]
#include "BenchSupport.h"
#include "database/CompanyDatabase.h"
#include "database/LookupSources.h"
#include "inventory/InvHistoryFilterForm.h"
#include "payables/APChequeNewForm.h"
#include "payables/APChequesFilterForm.h"
#include "payables/APInvoicesFilterForm.h"
#include "payables/APReportsForm.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/ui/WindowRegistry.h"
#include "receivables/ARInvoicesFilterForm.h"
#include "receivables/ARReportsForm.h"
#include "sales/SalesHistoryFilterForm.h"
#include "sales/SalesReportsForm.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <QWindow>
#include <cstdio>

using namespace kt7;
using namespace kt7::bench;

namespace {

void generate(db::Database& db, int n)
{
    db.transaction([&] {
        fillRows(db, "Currency", 1, [](int) { return QVariantMap{{"CurrencyID", 1}, {"CurrencyName", "Home"}}; });
        fillParties(db, n);
    });
}

struct Spread {
    double min = 0, median = 0, max = 0;
};
Spread spread(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return {v.first(), v.at(v.size() / 2), v.last()};
}

// Statements the session sends while `fn` runs, and the time it takes (ms).
std::pair<double, int> counted(db::Database& db, const std::function<void()>& fn)
{
    int statements = 0;
    db.setStatementHook([&statements](const QString&) { ++statements; });
    const double t = ms(fn);
    db.setStatementHook({});
    return {t, statements};
}

void press(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QKeyEvent down(QEvent::KeyPress, key, mods);
    QApplication::sendEvent(w, &down);
    QKeyEvent up(QEvent::KeyRelease, key, mods);
    QApplication::sendEvent(w, &up);
}

void activate(QWidget* window)
{
    window->show();
    window->activateWindow();
    QApplication::setActiveWindow(window);
    QApplication::processEvents();
}

// The focus leaves the combo for another box of its window and comes back:
// a new visit.
void newVisit(QComboBox* combo)
{
    QWidget* window = combo->window();
    QLineEdit* other = window->findChild<QLineEdit*>();
    if (other && other->isEnabled() && other->isVisible()) other->setFocus(Qt::TabFocusReason);
    else window->setFocus(Qt::TabFocusReason);
    combo->setFocus(Qt::TabFocusReason);
}

constexpr int Visits = 11;

struct Visit {
    Spread key, list;
    int keyStatements = 0;
};

// Visits of a combo: the first key (Down), then opening the list (Alt+Down).
// `before` runs at the start of each visit (a plain combo's earlier fill).
Visit visit(db::Database& db, QComboBox* combo, const std::function<void()>& before = {})
{
    QList<double> keys, lists;
    Visit v;
    for (int i = 0; i < Visits; ++i) {
        newVisit(combo);
        const auto [t, n] = counted(db, [&] {
            if (before) before();
            press(combo, Qt::Key_Down);
        });
        keys << t;
        v.keyStatements = n;
        newVisit(combo);
        lists << ms([&] {
            if (before) before();
            press(combo, Qt::Key_Down, Qt::AltModifier);
        });
        combo->hidePopup();
    }
    v.key = spread(keys);
    v.list = spread(lists);
    return v;
}

// A key as the platform delivers it: to the open list when one holds the
// keyboard, else to the window with the focus, stamped when it was pressed.
void deliver(QWidget* window, int key, const QString& text, unsigned long stamp)
{
    QWidget* popup = QApplication::activePopupWidget();
    QPointer<QWindow> to = (popup ? popup : window)->windowHandle();
    for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        if (!to) break;
        QKeyEvent k(type, key, Qt::NoModifier, text);
        k.setTimestamp(stamp);
        QApplication::sendEvent(to, &k);
    }
}

struct Typed {
    Spread first, others;
    int statements = 0;
    int right = 0;
};

// A way of typing a row's name on a visit.
struct Way {
    const char* what;
    unsigned long pace; // ms between keys, by the platform's stamps
    bool mended;        // a wrong letter after the first word, then Backspace
};
constexpr Way Ways[] = {
    {"name typed", 150, false},
    {"name typed slowly", 1000, false},
    {"name mended", 150, true},
};

struct Key {
    int key;
    QString text;
};

// The keys of `name` typed the way `way` types it (Tab not included). The
// wrong letter goes where every name has a space after its first word, so
// the name with it spells no row.
QList<Key> keysOf(const QString& name, const Way& way)
{
    QList<Key> keys;
    const int firstWord = name.indexOf(QLatin1Char(' '));
    for (int i = 0; i < name.size(); ++i) {
        if (way.mended && i == firstWord) keys << Key{Qt::Key_X, QStringLiteral("x")} << Key{Qt::Key_Backspace, QStringLiteral("\b")};
        const QChar c = name.at(i);
        keys << Key{c == QLatin1Char(' ') ? int(Qt::Key_Space) : int(c.toUpper().unicode()), QString(c)};
    }
    return keys;
}

// The platform's stamps, only ever going on, whichever way types.
unsigned long stamp = 1000000;

// Visits of a combo: a whole name typed the way `way` types it, then Tab.
Typed typeNames(db::Database& db, ui::LookupCombo* lookup, QComboBox* combo, int n, const Way& way)
{
    QList<double> firsts, others;
    Typed r;
    for (int v = 0; v < Visits; ++v) {
        const int id = 1 + (n / 2 + v * 7919) % n;
        const QString name = lookup->textOfKey(id).toLower();
        const QList<Key> keys = keysOf(name, way);
        newVisit(combo);
        int statements = 0;
        db.setStatementHook([&statements](const QString&) { ++statements; });
        for (int i = 0; i < keys.size(); ++i) {
            stamp += way.pace;
            const double t = ms([&] { deliver(combo->window(), keys.at(i).key, keys.at(i).text, stamp); });
            (i == 0 ? firsts : others) << t;
        }
        stamp += way.pace;
        deliver(combo->window(), Qt::Key_Tab, QStringLiteral("\t"), stamp);
        QApplication::processEvents();
        db.setStatementHook({});
        r.statements = statements;
        if (!lookup->popupShown() && lookup->chosenKey().toInt() == id) ++r.right;
        if (lookup->popupShown()) lookup->hidePopup();
        if (!combo->window()->isVisible()) activate(combo->window());
    }
    r.first = spread(firsts);
    r.others = spread(others);
    return r;
}

void print(const char* engine, const QString& what, const Way& way, const Typed& t)
{
    std::printf("%-10s %-46s | %s: first key %7.1f / %7.1f / %7.1f ms, other keys %7.1f / %7.1f / %7.1f ms, %6d statements, "
                "the row named taken %d of %d\n",
                engine, qPrintable(what), way.what, t.first.min, t.first.median, t.first.max, t.others.min, t.others.median, t.others.max,
                t.statements, t.right, Visits);
    std::fflush(stdout);
}

void print(const char* engine, const QString& what, const Visit& v)
{
    std::printf("%-10s %-46s | first key %7.1f / %7.1f / %7.1f ms, %6d statements | list %7.1f / %7.1f / %7.1f ms\n", engine,
                qPrintable(what), v.key.min, v.key.median, v.key.max, v.keyStatements, v.list.min, v.list.median, v.list.max);
    std::fflush(stdout);
}

// The earlier fills, on a plain combo of a window of its own.
struct Plain {
    QWidget window;
    QComboBox* combo = new QComboBox;
    QLineEdit* other = new QLineEdit;
    Plain()
    {
        auto* l = new QVBoxLayout(&window);
        l->addWidget(other);
        l->addWidget(combo);
        activate(&window);
    }
    // All rows by one statement into the combo's own items, keeping the choice by its data.
    void readAll(db::Database& db, const ui::LookupSource& s)
    {
        const QVariant chosen = combo->currentData();
        const QSignalBlocker quiet(combo);
        combo->clear();
        combo->addItem(QString(), QVariant());
        db::Query q(db);
        q.lines() << QStringLiteral("SELECT \"%1\", \"%2\" FROM \"%3\" ORDER BY \"%2\", \"%1\"").arg(s.key, s.fields.first(), s.table);
        for (q.open(); q.next();) combo->addItem(q.value(1).toString(), q.value(0).toInt());
        combo->setCurrentIndex(std::max(0, combo->findData(chosen)));
    }
    // A cursor walked one row at a time.
    void walk(db::Table& t, const ui::LookupSource& s)
    {
        const QSignalBlocker quiet(combo);
        combo->clear();
        combo->addItem(QString(), 0);
        for (t.first(); !t.eof(); t.next()) combo->addItem(t.asString(s.fields.first()), t.asInteger(s.key));
    }
};

// Another workstation adds one row to the table of `s`.
void addRowElsewhere(const db::CompanyLocation& loc, const ui::LookupSource& s, int id)
{
    auto other = db::Database::open(loc, database::companySchema());
    fillRows(*other, s.table, 1, [&](int) {
        QVariantMap row{{s.key, id}, {s.fields.first(), QStringLiteral("Aardvark %1").arg(id)}};
        const QString number = s.table == QLatin1String("Item") ? QStringLiteral("ItemNo") : s.table + QStringLiteral("No");
        if (other->table(s.table).field(number)) row[number] = QString::number(900000 + id);
        return row;
    });
}

struct ComboCase {
    const char* window;
    std::function<QWidget*()> open;
    const char* combo;
    ui::LookupSource source;
};

void run(const char* engine, const db::CompanyLocation& loc, int n)
{
    database::setCurrentCompany(database::createCompanyTables(loc));
    db::Database& db = database::company();
    std::printf("%-10s generating %d vendors, customers and items...\n", engine, n);
    std::fflush(stdout);
    generate(db, n);

    // Opening the sales windows (each made anew: the first opening of a session).
    for (const auto& [what, make] : std::initializer_list<std::pair<const char*, std::function<QWidget*()>>>{
             {"Sales History filter", [] { return new sales::TfrmSalesHistoryFilter; }},
             {"Sales Reports wizard", [] { return new sales::TfrmSalesReports; }}}) {
        QList<double> times;
        int statements = 0;
        for (int r = 0; r < 5; ++r) {
            QWidget* w = nullptr;
            const auto [t, s] = counted(db, [&] {
                w = make();
                activate(w);
            });
            times << t;
            statements = s;
            delete w;
        }
        const Spread s = spread(times);
        std::printf("%-10s open %-41s | %7.1f / %7.1f / %7.1f ms, %6d statements\n", engine, what, s.min, s.median, s.max, statements);
    }

    const QList<ComboCase> cases{
        {"Sales History filter", [] { return sales::TfrmSalesHistoryFilter::instance(); }, "cboCustomer", database::lookups::customers()},
        {"Sales History filter", [] { return sales::TfrmSalesHistoryFilter::instance(); }, "cboItem", database::lookups::items()},
        {"Sales Reports wizard", [] { return new sales::TfrmSalesReports; }, "cboCustomer", database::lookups::customers()},
        {"Sales Reports wizard", [] { return new sales::TfrmSalesReports; }, "cboItem", database::lookups::items()},
        {"AP invoices filter", [] { return payables::TfrmAPInvoicesFilter::instance(); }, "cboVendor", database::lookups::vendors()},
        {"AP cheques filter", [] { return payables::TfrmAPChequesFilter::instance(); }, "cboVendor", database::lookups::vendors()},
        {"AR invoices filter", [] { return receivables::TfrmARInvoicesFilter::instance(); }, "cboCustomer", database::lookups::customers()},
        {"cheque run", [] { return payables::TfrmAPChequeNew::instance(); }, "cboVendor", database::lookups::vendors()},
        {"AP reports wizard", [] { return new payables::TfrmAPReports; }, "cboVendor", database::lookups::vendors()},
        {"AR reports wizard", [] { return new receivables::TfrmARReports; }, "cboCustomer", database::lookups::customers()},
        {"inventory history filter", [] { return inventory::TfrmInvHistoryFilter::instance(); }, "cboItem", database::lookups::items()},
    };
    int added = 0;
    for (const ComboCase& c : cases) {
        QPointer<QWidget> w = c.open();
        activate(w);
        auto* lookup = w->findChild<ui::LookupCombo*>(QString::fromLatin1(c.combo));
        // The keys go to the combo box the lookup combo shows, as the user's do.
        QComboBox* combo = lookup ? lookup->findChild<QComboBox*>() : nullptr;
        if (!combo) {
            std::printf("%-10s %s: no %s\n", engine, c.window, c.combo);
            continue;
        }
        const QString what = QStringLiteral("%1 %2").arg(QString::fromLatin1(c.window), QString::fromLatin1(c.combo).mid(3));
        print(engine, what, visit(db, combo));
        for (const Way& way : Ways) print(engine, what, way, typeNames(db, lookup, combo, n, way));
        // Another workstation adds a row; the next visit offers it.
        const int id = 5000000 + ++added;
        addRowElsewhere(loc, c.source, id);
        QList<double> keys;
        int statements = 0;
        newVisit(combo);
        const auto [t, s] = counted(db, [&] { press(combo, Qt::Key_Down); });
        keys << t;
        statements = s;
        const bool offered = !lookup->textOfKey(id).isEmpty();
        std::printf("%-10s %-46s | first key after a row was added %7.1f ms, %6d statements, the row %s\n", engine, qPrintable(what),
                    t, statements, offered ? "offered" : "NOT OFFERED");
        std::fflush(stdout);
        const QList<QWidget*> windows = ui::windowsInCreationOrder();
        for (auto it = windows.crbegin(); it != windows.crend(); ++it) delete *it;
        if (w) delete w;
    }

    // The earlier fills over the same rows.
    for (const ui::LookupSource& s : {database::lookups::vendors(), database::lookups::customers(), database::lookups::items()}) {
        {
            Plain once;
            once.readAll(db, s);
            print(engine, QStringLiteral("once: %1").arg(s.table), visit(db, once.combo));
        }
        {
            Plain every;
            every.readAll(db, s);
            print(engine, QStringLiteral("every visit: %1").arg(s.table), visit(db, every.combo, [&] { every.readAll(db, s); }));
        }
    }
    for (const auto& [s, index] : {std::pair{database::lookups::customers(), "CustomerName1"}, std::pair{database::lookups::items(), "ItemDescription1"}}) {
        Plain cursor;
        db::Table t(db, s.table + QStringLiteral(".DAT"));
        t.setIndex(QString::fromLatin1(index));
        t.open();
        newVisit(cursor.combo);
        const auto [ms1, statements] = counted(db, [&] {
            cursor.walk(t, s);
            press(cursor.combo, Qt::Key_Down);
        });
        std::printf("%-10s %-46s | first key %7.1f ms, %6d statements (one visit)\n", engine, qPrintable(QStringLiteral("cursor: %1").arg(s.table)),
                    ms1, statements);
        std::fflush(stdout);
    }
    database::setCurrentCompany(nullptr);
    if (loc.engine == db::Engine::PostgreSQL) db::Database::dropCompany(loc);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The offscreen platform's notes on what it cannot do are not the bench's output.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& msg) {
        if (type != QtWarningMsg && type != QtInfoMsg && type != QtDebugMsg) std::fprintf(stderr, "%s\n", qPrintable(msg));
    });
    const int n = argc > 1 ? std::atoi(argv[1]) : 100000;
    QTemporaryDir dir;
    run("SQLite", db::CompanyLocation::local(dir.filePath(QStringLiteral("lookups"))), n);
    if (serverNamed()) run("PostgreSQL", serverCompany(QStringLiteral("kt7lookupbench_%1").arg(QCoreApplication::applicationPid())), n);
    return 0;
}

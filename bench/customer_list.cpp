// Cost of the customers list on generated companies: the time from creating
// the list window to its first screen of rows shown (balance column
// included), of a name search in the customer lookup, and of going to the
// last row (Ctrl+End), for N customers each (default 1,000 and 100,000), all
// companies open and measured in turn, median of seven rounds, on a local
// company and on the server when the KT7_TEST_PG_* variables name one. Prints
// the times and the ratio of each size to the first size.
//   bench_customer_list [N ...]
#include "BenchSupport.h"
#include "database/CompanyDatabase.h"
#include "receivables/CustomerSearchForm.h"
#include "receivables/CustomersForm.h"
#include "platform/db/Query.h"
#include "platform/ui/WindowRegistry.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

using namespace kt7;
using db::CompanyLocation;
using db::Engine;
using namespace kt7::bench;

namespace {

// N customers with names in no particular order, a balance row for every third.
void generate(db::Database& db, int customers)
{
    db.transaction([&] {
        db::Query c(db);
        c.lines()
            << R"(INSERT INTO "Currency" ("CurrencyID", "CurrencyName", "APGLAccountID", "APDiscGLAccountID", "ARGLAccountID", "ARDiscGLAccountID"))"
            << "VALUES (1, 'Home', 1, 1, 1, 1)";
        c.exec();
        db::Query v(db);
        v.lines() << R"(INSERT INTO "Customer" ("CustomerID", "CustomerNo", "CustomerName", "Phone", "Contact", "CurrencyID", "Suspended"))"
                  << "VALUES (:id, :no, :name, :phone, :contact, 1, :suspended)";
        db::Query b(db);
        b.lines() << R"(INSERT INTO "CBalance" ("CustomerID", "Balance") VALUES (:id, :balance))";
        for (int i = 0; i < customers; ++i) {
            const int id = 10000 + i;
            v.bind("id", id);
            v.bind("no", QString::number(1001 + i));
            v.bind("name",
                   QStringLiteral("Customer %1 %2").arg(QChar('A' + (i * 7919) % 26)).arg((i * 104729) % customers, 6, 10, QChar('0')));
            v.bind("phone", QStringLiteral("(555) %1").arg(i % 10000, 4, 10, QChar('0')));
            v.bind("contact", QStringLiteral("Contact %1").arg(i));
            v.bind("suspended", i % 50 == 0);
            v.exec();
            if (i % 3 == 0) {
                b.bind("id", id);
                b.bind("balance", QVariant::fromValue(Money::fromUnits(qint64(i) * 1234)));
                b.exec();
            }
        }
    });
}

struct Times {
    QList<double> open, find, last;
};

// One round on the current company: open, find, last row.
void measureOnce(Times& t, bool keep)
{
    // Open: the window made, shown and its first rows painted.
    double s = seconds([] {
        auto* list = new receivables::TfrmCustomers;
        list->show();
        QApplication::processEvents();
        list->grid->viewport()->repaint();
    });
    if (keep) t.open << s;
    // Find: the lookup shown over the list and "Customer M" typed into its name search.
    auto* list = ui::findWindow<receivables::TfrmCustomers>("frmCustomers");
    s = seconds([&] {
        QTimer::singleShot(0, [] {
            auto* dlg = receivables::TfrmCustomerSearch::instance();
            for (QChar ch : QStringLiteral("Customer M")) {
                QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
                QApplication::sendEvent(dlg->editFindCustomerName, &key);
            }
            dlg->accept();
        });
        list->btnFindClick();
    });
    if (keep) t.find << s;
    // Last row: Ctrl+End in the grid, its last screen of rows painted.
    s = seconds([&] {
        QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
        QApplication::sendEvent(list->grid, &end);
        QApplication::processEvents();
        list->grid->viewport()->repaint();
    });
    if (keep) t.last << s;
    const QList<QWidget*> windows = ui::windowsInCreationOrder();
    for (auto it = windows.crbegin(); it != windows.crend(); ++it) delete *it;
}

// Every size's company is made and kept open; the rounds go over the sizes in
// turn (the first round warms the caches), so that the load of the machine
// falls on every size alike. The medians of seven rounds.
void run(const char* label, const std::function<CompanyLocation(int)>& location, const QList<int>& sizes)
{
    constexpr int Rounds = 7;
    std::vector<std::unique_ptr<db::Database>> dbs;
    std::vector<CompanyLocation> locs;
    for (int n : sizes) {
        locs.push_back(location(n));
        dbs.push_back(database::createCompanyTables(locs.back()));
        generate(*dbs.back(), n);
    }
    std::vector<Times> times(sizes.size());
    for (int r = 0; r <= Rounds; ++r)
        for (size_t k = 0; k < dbs.size(); ++k) {
            database::setCurrentCompany(std::move(dbs[k]));
            measureOnce(times[k], r > 0);
            dbs[k] = database::takeCurrentCompany();
        }
    const Times& first = times[0];
    for (size_t k = 0; k < dbs.size(); ++k) {
        const Times& t = times[k];
        std::printf("%-10s customers %7d | open %7.1f ms (x%.2f) | find \"Customer M\" %7.1f ms (x%.2f) | last row %7.1f ms (x%.2f)\n",
                    label, sizes[int(k)], median(t.open) * 1000, median(t.open) / median(first.open), median(t.find) * 1000,
                    median(t.find) / median(first.find), median(t.last) * 1000, median(t.last) / median(first.last));
    }
    std::fflush(stdout);
    dbs.clear();
    for (const CompanyLocation& loc : locs)
        if (loc.engine == Engine::PostgreSQL) db::Database::dropCompany(loc);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QList<int> sizes;
    for (int i = 1; i < argc; ++i) sizes << std::atoi(argv[i]);
    if (sizes.isEmpty()) sizes = {1000, 100000};
    QTemporaryDir dir;
    run(
        "SQLite", [&](int n) { return CompanyLocation::local(dir.filePath(QStringLiteral("customers%1").arg(n))); }, sizes);
    if (serverNamed())
        run(
            "PostgreSQL",
            [&](int n) { return serverCompany(QStringLiteral("kt7customerbench_%1_%2").arg(n).arg(QCoreApplication::applicationPid())); },
            sizes);
    return 0;
}

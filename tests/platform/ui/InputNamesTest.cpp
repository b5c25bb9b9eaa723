// Inputs are named for assistive technology after their captions as a window
// is shown: a caption and the field after it in its row (grid, box or form),
// a name list beside a number, a control made of several inputs, the one
// input of a tab's page, a picture button by its hint; a label showing a
// value names nothing, and a name already given is kept.
#include "platform/ui/InputNames.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace kt7;

namespace {

QString nameOf(const QWidget* w)
{
    if (!w->accessibleName().isEmpty()) return w->accessibleName();
    for (const QLabel* l : w->parentWidget()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        if (l->buddy() == w) return QStringLiteral("[label] ") + ui::labelName(l);
    return {};
}

template <class W>
W* add(QWidget* parent, const char* name)
{
    auto* w = new W(parent);
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

} // namespace

TEST(InputNames, EachInputIsNamedAfterItsCaptionWhenTheWindowIsShown)
{
    QWidget window;
    auto* root = new QVBoxLayout(&window);

    // A grid row: a number with its name list; a date, then a period with its own caption.
    auto* grid = new QGridLayout;
    root->addLayout(grid);
    grid->addWidget(new QLabel(QStringLiteral("&Vendor:"), &window), 0, 0);
    grid->addWidget(add<QLineEdit>(&window, "editVendorNo"), 0, 1);
    grid->addWidget(add<QComboBox>(&window, "cboVendor"), 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("Date:"), &window), 1, 0);
    auto* dateRow = new QHBoxLayout;
    dateRow->addWidget(add<QLineEdit>(&window, "editDate"));
    dateRow->addWidget(new QLabel(QStringLiteral("Period:"), &window));
    dateRow->addWidget(add<QLineEdit>(&window, "editPeriod"));
    grid->addLayout(dateRow, 1, 1, 1, 2);

    // A value shown before an input names nothing; a name given stays.
    auto* bar = new QHBoxLayout;
    root->addLayout(bar);
    bar->addWidget(new QLabel(QStringLiteral("Page 1 of 3"), &window));
    bar->addWidget(add<QSpinBox>(&window, "spinZoom"));
    bar->addWidget(new QLabel(QStringLiteral("Memo:"), &window));
    auto* kept = add<QLineEdit>(&window, "editKept");
    kept->setAccessibleName(QStringLiteral("Memo line"));
    bar->addWidget(kept);
    auto* first = add<QToolButton>(&window, "btnFirst");
    first->setToolTip(QStringLiteral("First Page"));
    bar->addWidget(first);

    // A form: a row of two inputs, and a control made of several.
    auto* form = new QFormLayout;
    root->addLayout(form);
    auto* accountRow = new QHBoxLayout;
    accountRow->addWidget(add<QLineEdit>(&window, "editAccount"));
    accountRow->addWidget(add<QComboBox>(&window, "cboAccount"));
    form->addRow(QStringLiteral("Account:"), accountRow);
    auto* party = new QWidget(&window);
    auto* partyRow = new QHBoxLayout(party);
    auto* partyNo = add<QLineEdit>(party, "editCustomerNo");
    partyRow->addWidget(partyNo);
    partyRow->addWidget(add<QComboBox>(party, "cboCustomer"));
    party->setFocusProxy(partyNo);
    form->addRow(QStringLiteral("Customer:"), party);

    // A page of notes.
    auto* tabs = new QTabWidget(&window);
    root->addWidget(tabs);
    auto* notes = new QWidget;
    (new QVBoxLayout(notes))->addWidget(add<QPlainTextEdit>(notes, "memoNotes"));
    tabs->addTab(new QWidget, QStringLiteral("General"));
    tabs->addTab(notes, QStringLiteral("&Notes"));

    auto named = [&](const char* name) { return nameOf(window.findChild<QWidget*>(QString::fromLatin1(name))); };
    EXPECT_EQ(named("editVendorNo"), QString()) << "nothing is named before the window is shown";

    window.show(); // the application names the window's inputs as it shows it
    struct Case {
        const char* input;
        QString name;
    };
    for (const Case& c : {Case{"editVendorNo", "[label] Vendor"}, Case{"cboVendor", "Vendor name"}, Case{"editDate", "[label] Date"},
                          Case{"editPeriod", "[label] Period"}, Case{"spinZoom", ""}, Case{"editKept", "Memo line"},
                          Case{"btnFirst", "First Page"}, Case{"editAccount", "[label] Account"}, Case{"cboAccount", "Account name"},
                          Case{"editCustomerNo", "Customer"}, Case{"cboCustomer", "Customer name"}, Case{"memoNotes", "Notes"}}) {
        EXPECT_EQ(named(c.input), c.name) << c.input;
    }

    // Shown again, nothing changes.
    window.hide();
    window.show();
    EXPECT_EQ(named("cboVendor"), QStringLiteral("Vendor name"));
    EXPECT_EQ(named("editCustomerNo"), QStringLiteral("Customer"));
}

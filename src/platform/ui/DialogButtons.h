#pragma once
// The OK and Cancel buttons of a dialog: objectNames "btnOK" and "btnCancel",
// OK the default button.
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QList>
#include <QPair>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <functional>

namespace kt7::ui {

inline void createOkCancel(QWidget* dialog, QPushButton*& ok, QPushButton*& cancel)
{
    ok = new QPushButton(QStringLiteral("OK"), dialog);
    ok->setObjectName(QStringLiteral("btnOK"));
    ok->setDefault(true);
    cancel = new QPushButton(QStringLiteral("Cancel"), dialog);
    cancel->setObjectName(QStringLiteral("btnCancel"));
}

// The buttons in a row of their own, at its right end.
inline QHBoxLayout* okCancelRow(QWidget* dialog, QPushButton*& ok, QPushButton*& cancel)
{
    createOkCancel(dialog, ok, cancel);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(ok);
    row->addWidget(cancel);
    return row;
}

// The rows a run dialog (posting, printing) ends with, added to `box`: the
// count of what it will run on ("lblRecordCount"), a progress bar without
// text ("ProgressBar1"), and OK and Cancel. `centred`: the count and the
// buttons stand in the middle, not at the left and the right.
struct RunRows {
    QLabel* count = nullptr;
    QProgressBar* progress = nullptr;
    QPushButton* ok = nullptr;
    QPushButton* cancel = nullptr;
};
inline RunRows addRunRows(QWidget* dialog, QVBoxLayout* box, bool centred)
{
    RunRows r;
    r.count = new QLabel(dialog);
    r.count->setObjectName(QStringLiteral("lblRecordCount"));
    if (centred) r.count->setAlignment(Qt::AlignCenter);
    r.progress = new QProgressBar(dialog);
    r.progress->setObjectName(QStringLiteral("ProgressBar1"));
    r.progress->setTextVisible(false);
    QHBoxLayout* buttons = okCancelRow(dialog, r.ok, r.cancel);
    if (centred) buttons->addStretch(1);
    box->addWidget(r.count);
    box->addWidget(r.progress);
    box->addLayout(buttons);
    return r;
}

// A filter dialog's row: "&Reset" ("btnReset") at its left end, OK and
// Cancel at its right.
inline QHBoxLayout* resetOkCancelRow(QWidget* dialog, QPushButton*& reset, QPushButton*& ok, QPushButton*& cancel)
{
    reset = new QPushButton(QStringLiteral("&Reset"), dialog);
    reset->setObjectName(QStringLiteral("btnReset"));
    createOkCancel(dialog, ok, cancel);
    auto* row = new QHBoxLayout;
    row->addWidget(reset);
    row->addStretch(1);
    row->addWidget(ok);
    row->addWidget(cancel);
    return row;
}

// A filter dialog's last row, added to `box` (the dialog keeps the size of
// its contents): Reset and OK run as commands (a failure they raise is shown),
// Cancel as it is.
struct FilterCommands {
    std::function<void()> reset;
    std::function<void()> ok;
    std::function<void()> cancel;
};
void addResetOkCancelRow(QWidget* dialog, QVBoxLayout* box, QPushButton*& reset, QPushButton*& ok, QPushButton*& cancel,
                         const FilterCommands& commands);

// The lookup dialogs' pair: "&OK" and "&Cancel", which never take the focus
// from the search edits.
inline void createLookupButtons(QWidget* dialog, QPushButton*& ok, QPushButton*& cancel)
{
    createOkCancel(dialog, ok, cancel);
    ok->setText(QStringLiteral("&OK"));
    cancel->setText(QStringLiteral("&Cancel"));
    ok->setFocusPolicy(Qt::NoFocus);
    cancel->setFocusPolicy(Qt::NoFocus);
}

// A lookup dialog's layout: the search edits above the grid, the buttons
// below it at the right, no margins.
inline void layOutLookup(QWidget* dialog, QLayout* finds, QWidget* grid, QPushButton* ok, QPushButton* cancel)
{
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addLayout(finds);
    layout->addWidget(grid);
    layout->addLayout(buttons);
}

// The find boxes of a lookup dialog, each under its label ("Account no.",
// "Name" ...), the labels standing as the headings of the grid's columns.
inline QGridLayout* labelledFinds(const QList<QPair<QString, QWidget*>>& boxes, int spacing)
{
    auto* finds = new QGridLayout;
    finds->setHorizontalSpacing(spacing);
    finds->setVerticalSpacing(0);
    int column = 0;
    for (const auto& [label, box] : boxes) {
        if (!label.isEmpty()) {
            auto* l = new QLabel(label);
            l->setBuddy(box);
            finds->addWidget(l, 0, column);
        }
        finds->addWidget(box, 1, column++);
    }
    finds->setColumnStretch(column, 1);
    return finds;
}

// Wide enough for the window's caption to show in full in its title bar.
inline int captionWidth(const QWidget* window, const QString& caption)
{
    return window->fontMetrics().horizontalAdvance(caption) * 5 / 4 + 110;
}

} // namespace kt7::ui

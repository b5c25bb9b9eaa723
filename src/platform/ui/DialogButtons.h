#pragma once
// The OK and Cancel buttons of a dialog: objectNames "btnOK" and "btnCancel",
// OK the default button.
#include <QHBoxLayout>
#include <QPushButton>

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

} // namespace kt7::ui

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

} // namespace kt7::ui

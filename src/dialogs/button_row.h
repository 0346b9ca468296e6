#pragma once

#include <QHBoxLayout>
#include <QPushButton>

#include <initializer_list>

namespace tramola {

// The buttons of a form dialog, side by side at the right end of a row.
inline QHBoxLayout* right_aligned_buttons(std::initializer_list<QPushButton*> buttons) {
    auto* row = new QHBoxLayout;
    row->addStretch();
    for (QPushButton* button : buttons)
        row->addWidget(button);
    return row;
}

} // namespace tramola

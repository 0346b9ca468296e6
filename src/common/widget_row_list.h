#pragma once

// A list whose rows are widgets (QListWidget::setItemWidget) and that assistive technology can
// read. The toolkit shows such a list as empty items and leaves the row widgets out of the
// accessibility tree; this one offers each row widget as a list item, named by the row's
// accessible name and description, with the row's labels and buttons inside it.

#include <QListWidget>

namespace tramola {

class WidgetRowList : public QListWidget {
    Q_OBJECT

public:
    explicit WidgetRowList(QWidget* parent = nullptr);

    // Puts `row` into `item`, which takes the row's size and its accessible name and
    // description. Make the row in viewport(), where it will live.
    void set_row(QListWidgetItem* item, QWidget* row);
    // The row of the item that shows `row`, or -1.
    int row_of(const QWidget* row) const;
};

} // namespace tramola

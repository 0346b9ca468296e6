/*
 * Exposes a list of row widgets to assistive technology as a list with list items. The constructor
 * installs a factory that picks the interface for an object: one kind for the list, one for a
 * widget sitting directly in its viewport. The two kinds point at each other, down through the
 * item widgets and up through the viewport, and must agree on which widget is a row of which list.
 */
#include "widget_row_list.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace tramola {

namespace {

// The list that `widget` is a row of: row widgets live in the list's viewport.
WidgetRowList* list_of_row(QObject* widget) {
    QObject* viewport = widget->parent();
    auto* list = viewport ? qobject_cast<WidgetRowList*>(viewport->parent()) : nullptr;
    // The grandparent test alone would also accept widgets under the list's other children, such
    // as its scroll bar containers.
    return list && list->viewport() == viewport ? list : nullptr;
}

class AccessibleRowList : public QAccessibleWidget {
public:
    explicit AccessibleRowList(WidgetRowList* list) : QAccessibleWidget(list, QAccessible::List) {}

    int childCount() const override { return list()->count(); }
    QAccessibleInterface* child(int index) const override {
        QListWidgetItem* item = list()->item(index);
        // Indices are item rows, so an item without a widget still counts in childCount and gives
        // a null child here.
        QWidget* row = item ? list()->itemWidget(item) : nullptr;
        return row ? QAccessible::queryAccessibleInterface(row) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return child && child->object() ? list()->row_of(qobject_cast<QWidget*>(child->object()))
                                        : -1;
    }

private:
    WidgetRowList* list() const { return static_cast<WidgetRowList*>(widget()); }
};

class AccessibleRow : public QAccessibleWidget {
public:
    explicit AccessibleRow(QWidget* row) : QAccessibleWidget(row, QAccessible::ListItem) {}

    QAccessibleInterface* parent() const override {
        WidgetRowList* list = list_of_row(widget());
        // The QObject parent is the viewport; skipping it makes this the inverse of child().
        return list ? QAccessible::queryAccessibleInterface(list) : QAccessibleWidget::parent();
    }
};

QAccessibleInterface* row_list_factory(const QString&, QObject* object) {
    if (auto* list = qobject_cast<WidgetRowList*>(object))
        return new AccessibleRowList(list);
    if (object && object->isWidgetType() && list_of_row(object))
        return new AccessibleRow(static_cast<QWidget*>(object));
    return nullptr;
}

} // namespace

WidgetRowList::WidgetRowList(QWidget* parent) : QListWidget(parent) {
    // A static initializer runs once per process, so further lists don't install the factory
    // again.
    static const bool installed = [] {
        QAccessible::installFactory(row_list_factory);
        return true;
    }();
    Q_UNUSED(installed);
}

void WidgetRowList::set_row(QListWidgetItem* item, QWidget* row) {
    // Texts and size are copied now; after a later change to the row, call set_row again to update
    // the item.
    item->setData(Qt::AccessibleTextRole, row->accessibleName());
    item->setData(Qt::AccessibleDescriptionRole, row->accessibleDescription());
    item->setSizeHint(row->sizeHint());
    setItemWidget(item, row);
}

int WidgetRowList::row_of(const QWidget* row) const {
    for (int i = 0; i < count(); ++i)
        if (itemWidget(item(i)) == row)
            return i;
    return -1;
}

} // namespace tramola

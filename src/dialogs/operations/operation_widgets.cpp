/*
 * Reads and shows depot times in spin boxes, with "--" for no time, and carries operations by drag
 * and drop. Validation and conversion share the same suffix stripping and number reading, so both
 * judge a text alike. For a drag, the operation list adds the operation's identifier to Qt's row
 * data; the group list looks for that format first and hands the identifier to the editor dialog.
 * Drags without it get the ordinary QListWidget handling.
 */
#include "dialogs/operations/operation_widgets.h"

#include "core/integer_text.h"
#include "dialogs/operations/vehicle_operation_editor.h"

#include <QDataStream>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QIODevice>
#include <QMimeData>

namespace tramola {

namespace {

const QString NO_TIME = QStringLiteral("--");

// A whole number (digits of any script, an optional sign) of at most four digits.
std::optional<int> box_number(const QString& text) {
    const auto value = read_integer(text, 9999);
    return value ? std::optional<int>(int(*value)) : std::nullopt;
}

// Trims before and after the cut, so "12 時 " gives "12"; a text without the suffix is only
// trimmed.
QString without_suffix(QString text, const QString& suffix) {
    text = text.trimmed();
    if (text.endsWith(suffix))
        text.chop(suffix.size());
    return text.trimmed();
}

// With a minimum of -1, the first digits of a valid number are themselves in range, so numbers
// need no Intermediate state. With maximum 60, "6" and "60" are Acceptable and "61" is Invalid,
// which makes the box refuse the last keystroke.
QValidator::State validate_box(const QString& input, const QString& suffix, int min, int max) {
    const QString text = without_suffix(input, suffix);
    if (text == NO_TIME)
        return QValidator::Acceptable;
    // Steps on the way to "-1", "--" or a new number; Invalid here would keep the user from
    // emptying the field.
    if (text.isEmpty() || text == QStringLiteral("-"))
        return QValidator::Intermediate;
    const auto value = box_number(text);
    return value && *value >= min && *value <= max ? QValidator::Acceptable : QValidator::Invalid;
}

bool has_operation_id(const QMimeData* data) {
    return data && data->hasFormat(QString::fromLatin1(OPERATION_ID_MIME));
}

// Call it only after has_operation_id, since data is used without a null test. Truncated bytes
// give a null string, which dropEvent ignores.
QString operation_id_of(const QMimeData* data) {
    QByteArray bytes = data->data(QString::fromLatin1(OPERATION_ID_MIME));
    QDataStream stream(&bytes, QIODevice::ReadOnly);
    QString id;
    stream >> id;
    return stream.status() == QDataStream::Ok ? id : QString();
}

} // namespace

int depot_box_value(QString text, const QString& suffix) {
    text = without_suffix(text, suffix);
    if (text == NO_TIME || text.isEmpty())
        return -1;
    return box_number(text).value_or(-1);
}

DepotTimeSpinBox::DepotTimeSpinBox(int maximum, const QString& suffix, QWidget* parent)
    : QSpinBox(parent) {
    // The minimum stands for "no time", so stepping down from 0 reaches it.
    setRange(-1, maximum);
    setSuffix(suffix);
}

int DepotTimeSpinBox::valueFromText(const QString& text) const {
    return depot_box_value(text, suffix());
}

QValidator::State DepotTimeSpinBox::validate(QString& input, int&) const {
    return validate_box(input, suffix(), minimum(), maximum());
}

OperationHourSpinBox::OperationHourSpinBox(QWidget* parent)
    : DepotTimeSpinBox(99, QStringLiteral("時"), parent) {}

QString OperationHourSpinBox::textFromValue(int value) const {
    return value < 0 ? NO_TIME : QString::number(value);
}

OperationMinuteSpinBox::OperationMinuteSpinBox(QWidget* parent)
    : DepotTimeSpinBox(60, QStringLiteral("分"), parent) {}

// 5 gives "05", and 60 already reads "00", the minute it has in the next hour.
QString OperationMinuteSpinBox::textFromValue(int value) const {
    if (value < 0)
        return NO_TIME;
    if (value > 59)
        return QStringLiteral("00");
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

// ---------------------------------------------------------------------------------------

OperationListWidget::OperationListWidget(QWidget* parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    // This mode alone would admit rows of other lists; the source checks in the three event
    // handlers below keep them out.
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::MoveAction);
}

// Extends Qt's own row data instead of replacing it, because reordering within the list still
// relies on that format. With single selection the first item is the dragged row.
QMimeData* OperationListWidget::mimeData(const QList<QListWidgetItem*>& items) const {
    QMimeData* mime = QListWidget::mimeData(items);
    if (!mime || items.isEmpty())
        return mime;
    const QString id = items.first()->data(Qt::UserRole).toString();
    if (!id.isEmpty()) {
        QByteArray bytes;
        QDataStream stream(&bytes, QIODevice::WriteOnly);
        stream << id;
        mime->setData(QString::fromLatin1(OPERATION_ID_MIME), bytes);
    }
    return mime;
}

void OperationListWidget::dragEnterEvent(QDragEnterEvent* event) {
    if (event->source() != this) {
        event->ignore();
        return;
    }
    QListWidget::dragEnterEvent(event);
}

void OperationListWidget::dragMoveEvent(QDragMoveEvent* event) {
    if (event->source() != this) {
        event->ignore();
        return;
    }
    QListWidget::dragMoveEvent(event);
}

void OperationListWidget::dropEvent(QDropEvent* event) {
    if (event->source() != this) {
        event->ignore();
        return;
    }
    QListWidget::dropEvent(event);
}

// ---------------------------------------------------------------------------------------

OperationGroupListWidget::OperationGroupListWidget(VehicleOperationEditorDialog* parent_dialog,
                                                   QWidget* parent)
    : QListWidget(parent), dialog_(parent_dialog) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::InternalMove);
    setDefaultDropAction(Qt::MoveAction);
}

// InternalMove mode refuses drags from other widgets, so an operation drag is accepted before the
// base class sees it.
void OperationGroupListWidget::dragEnterEvent(QDragEnterEvent* event) {
    if (has_operation_id(event->mimeData())) {
        event->acceptProposedAction();
        return;
    }
    QListWidget::dragEnterEvent(event);
}

// Also accepts over empty space; a drop there finds no target row and moves nothing.
void OperationGroupListWidget::dragMoveEvent(QDragMoveEvent* event) {
    if (has_operation_id(event->mimeData())) {
        event->acceptProposedAction();
        return;
    }
    QListWidget::dragMoveEvent(event);
}

void OperationGroupListWidget::dropEvent(QDropEvent* event) {
    if (!has_operation_id(event->mimeData())) {
        QListWidget::dropEvent(event);
        return;
    }
    const QString op_id = operation_id_of(event->mimeData());
    const QListWidgetItem* target = itemAt(event->position().toPoint());
    // A copy, so that the operation list keeps its rows; they follow the data below.
    event->setDropAction(Qt::CopyAction);
    // accept() keeps the copy action just set, whereas acceptProposedAction() would restore the
    // proposed one.
    event->accept();
    if (target && !op_id.isEmpty() && dialog_)
        dialog_->_move_operation_to_group(op_id, target->data(Qt::UserRole).toString());
}

} // namespace tramola

#pragma once

// The spin boxes and lists of the vehicle operation editor.

#include <QListWidget>
#include <QSpinBox>

class QMimeData;

namespace tramola {

class VehicleOperationEditorDialog;

// Drag data of an operation row: its identifier as a data-stream string.
inline constexpr const char* OPERATION_ID_MIME = "application/x-tramola-op-id";

// A box of a depot time's hours or minutes: -1 shows "--"; typing takes a whole number in the
// box's range (digits of any script, "-1" included), with or without the suffix.
class DepotTimeSpinBox : public QSpinBox {
    Q_OBJECT
protected:
    DepotTimeSpinBox(int maximum, const QString& suffix, QWidget* parent);

    int valueFromText(const QString& text) const override;
    QValidator::State validate(QString& input, int& pos) const override;
};

// Hours of a depot time: -1 ("--") to 99, suffix "時".
class OperationHourSpinBox : public DepotTimeSpinBox {
    Q_OBJECT
public:
    explicit OperationHourSpinBox(QWidget* parent = nullptr);

protected:
    QString textFromValue(int value) const override;
};

// Minutes of a depot time: -1 ("--") to 60, suffix "分". 60 lasts only until the editor has
// turned it into the next hour.
class OperationMinuteSpinBox : public DepotTimeSpinBox {
    Q_OBJECT
public:
    explicit OperationMinuteSpinBox(QWidget* parent = nullptr);

protected:
    QString textFromValue(int value) const override;
};

// The value of a depot-time box text without its suffix: a whole number gives its value;
// "--", empty and anything else give -1.
int depot_box_value(QString text, const QString& suffix);

// The operation list: rows are reordered by dragging; a dragged row also carries its
// operation's identifier, so that it can be dropped onto a group. It takes no rows from
// other lists.
class OperationListWidget : public QListWidget {
    Q_OBJECT
public:
    explicit OperationListWidget(QWidget* parent = nullptr);

protected:
    QMimeData* mimeData(const QList<QListWidgetItem*>& items) const override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
};

// The group list: rows are reordered by dragging, and an operation dropped onto a group row
// moves into that group. Such a drop is accepted as a copy, so that the operation list never
// removes the dragged row itself; it is rebuilt from the data instead.
class OperationGroupListWidget : public QListWidget {
    Q_OBJECT
public:
    explicit OperationGroupListWidget(VehicleOperationEditorDialog* parent_dialog,
                                      QWidget* parent = nullptr);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    VehicleOperationEditorDialog* dialog_;
};

} // namespace tramola

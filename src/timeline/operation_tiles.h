#pragma once

// The operation tiles at the left of the operations timeline: one 240 x 70 px entry per
// operation, beside the chart row of the same operation.

#include "core/project.h"

#include <QListWidget>
#include <QString>

namespace tramola {

class ClickableColorLabel;

inline constexpr int TILE_HEIGHT = 70;        // = the chart's row height
inline constexpr int TILE_NUMBER_WIDTH = 100; // under the header label "運用番号"
inline constexpr int TILE_DEPOT_WIDTH = 140;  // under the header label "出入庫"
inline constexpr int TILE_WIDTH = TILE_NUMBER_WIDTH + TILE_DEPOT_WIDTH;

// Rich texts of a tile; a null operation gives a tile of empty values. Project texts are
// escaped before they become rich text.
QString tile_number_html(const VehicleOperation* op);
QString tile_depot_html(const VehicleOperation* op);
// The tile's number background: the operation's colour when it is "#rrggbb", else white.
QString tile_color(const VehicleOperation* op);

// One tile: the number part (press it with the left button to open the editor) and the depot
// part.
class OperationTile : public QWidget {
    Q_OBJECT
public:
    OperationTile(const VehicleOperation* op, QWidget* parent = nullptr);

    ClickableColorLabel* number_label() const { return number_; }
    QWidget* depot_label() const { return depot_; }

Q_SIGNALS:
    void numberPressed();

private:
    ClickableColorLabel* number_;
    QWidget* depot_;
};

// The tile list: no frame, no scroll bars, scrolled by pixel; its viewport can end above the
// bottom by a margin, where the chart shows its horizontal scroll bar.
class OperationTileList : public QListWidget {
    Q_OBJECT
public:
    explicit OperationTileList(QWidget* parent = nullptr);

    void set_bottom_margin(int margin);
    int bottom_margin() const { return viewportMargins().bottom(); }
    // Appends a tile for the operation; its number part's left-button press emits
    // tilePressed(operation_id).
    OperationTile* add_tile(const QString& operation_id, const VehicleOperation* op);
    OperationTile* tile(int row) const;

Q_SIGNALS:
    void tilePressed(const QString& operation_id);
};

} // namespace tramola

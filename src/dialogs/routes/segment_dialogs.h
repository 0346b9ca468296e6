#pragma once

#include "core/project.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;

namespace tramola {

// Chooses a segment: a line with at least two stations, a start and an end station. Warns
// when another segment ends inside the chosen one; refuses the same station at both ends and
// an overlap with a segment of the same line and direction.
class SelectSegmentDialog : public QDialog {
    Q_OBJECT

public:
    SelectSegmentDialog(QWidget* parent, const TramolaProject& project, bool is_add = true,
                        const QString& initial_line = QString(),
                        const QString& initial_start = QString(),
                        const QString& initial_end = QString(),
                        const QList<LineSegment>& existing_segments = {},
                        qsizetype editing_segment_index = -1);

    // The chosen segment: the edited segment's identifier when there is one, otherwise a new
    // random identifier drawn at every call.
    LineSegment get_data() const;

    QComboBox* line_combo() const { return line_combo_; }
    QComboBox* start_combo() const { return start_combo_; }
    QComboBox* end_combo() const { return end_combo_; }
    QLabel* warning_label() const { return warning_label_; }
    QPushButton* swap_button() const { return swap_button_; }
    QPushButton* ok_button() const { return ok_button_; }

    void _on_ok_clicked();

private:
    void _fill_station_combos();
    void _swap_ends();
    void _validate_segment();
    LineSegment _chosen() const;

    const TramolaProject& project_;
    QList<LineSegment> existing_;
    qsizetype editing_index_ = -1;
    QComboBox* line_combo_ = nullptr;
    QComboBox* start_combo_ = nullptr;
    QComboBox* end_combo_ = nullptr;
    QLabel* warning_label_ = nullptr;
    QPushButton* swap_button_ = nullptr;
    QPushButton* ok_button_ = nullptr;
};

// Chooses the inner station at which a segment is split, in travel order.
class SplitSegmentDialog : public QDialog {
    Q_OBJECT

public:
    SplitSegmentDialog(QWidget* parent, const TramolaProject& project, const QString& line_id,
                       const QString& start_sid, const QString& end_sid);

    QString get_selected_station_id() const;
    QComboBox* station_combo() const { return station_combo_; }

private:
    QComboBox* station_combo_ = nullptr;
};

} // namespace tramola

#pragma once

#include "core/calendar.h"

#include <QCalendarWidget>
#include <QDateEdit>
#include <QSet>

class QTableView;

namespace tramola {

class TramolaProject;

// A month calendar that paints each day in the colour of the diagram that runs on it and
// keeps its own set of selected dates: click, Ctrl-click, Shift-click and drag. The
// toolkit calendar's own click and drag handling never runs; the keyboard moves only the
// calendar's own date.
class DiagramCalendarWidget : public QCalendarWidget {
    Q_OBJECT

public:
    DiagramCalendarWidget(const TramolaProject& project, QWidget* parent,
                          HolidayCache& holiday_sets);

    // Repaints every day cell.
    using QCalendarWidget::updateCells;

    // Never empty.
    QSet<QDate> selected_dates;

    QDate anchor_date() const { return anchor_; }
    // The date painted in a cell of the day grid (row 1 to 6 under the weekday names,
    // column 0 to 6 from the first day of the week).
    QDate date_at_cell(int row, int column) const;
    // The day grid, for tests that press on its viewport.
    QTableView* day_view() const { return view_; }

    // The fill and number colours of a day cell; no fill is an invalid colour.
    QColor fill_color(const QDate& date) const;
    static QColor number_color_on(const QColor& fill);

Q_SIGNALS:
    void dates_selection_changed();

protected:
    void paintCell(QPainter* painter, const QRect& rect, QDate date) const override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QDate date_at(const QPoint& viewport_pos) const;
    bool press(const QDate& date, Qt::KeyboardModifiers modifiers);
    void select_range(const QDate& a, const QDate& b);
    void selection_changed_to(const QDate& date);

    const TramolaProject& project_;
    HolidayCache& holiday_sets_;
    QTableView* view_ = nullptr;
    QDate anchor_;
    bool pressed_ = false;
};

// A date field for one period bound: 1901-01-01 shows "未定義" and means no bound.
class PeriodDateEdit : public QDateEdit {
    Q_OBJECT

public:
    explicit PeriodDateEdit(QWidget* parent = nullptr);

    static QDate null_date() { return QDate(1901, 1, 1); }
    static QDate last_date() { return QDate(2200, 12, 31); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace tramola

#pragma once

// The calendar tab of the diagram editor: the month calendar painted by diagram, the
// exception chooser and default diagram of the selected dates, and the calendar periods.
// Every change is written into the project at once and announced by modified().

#include "core/calendar.h"

#include <QList>
#include <QScrollArea>

class QComboBox;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace tramola {

class CalendarPeriodAccordion;
class DiagramCalendarWidget;
class TramolaProject;

class CalendarTab : public QScrollArea {
    Q_OBJECT

public:
    CalendarTab(TramolaProject& project, HolidayCache& holiday_sets, QWidget* parent);

    // After the diagrams, their names or their order changed, and when the tab is shown.
    void refresh();
    void repaint_calendar();
    void populate_exception_combo();
    void rebuild_period_panels();
    void update_details();

    // The period of a panel's handle, valid until calendar_periods changes; null when gone.
    CalendarPeriod* period_of(quint64 handle);
    // An entry for "none" (null data), then every diagram by name (identifier when nameless).
    void fill_diagram_combo(QComboBox* combo, const QString& none_text) const;

    // Called by the period panels.
    void remove_period(CalendarPeriodAccordion* panel);
    void period_start_date_modified();
    void period_changed(bool bounds_changed);

    void add_period(const QDate& today = QDate::currentDate());
    void sort_periods();

    DiagramCalendarWidget* calendar() const { return calendar_; }
    QComboBox* exception_combo() const { return exception_combo_; }
    QLabel* selection_label() const { return selection_label_; }
    QLabel* default_label() const { return default_label_; }
    QLabel* note_label() const { return note_label_; }
    QPushButton* add_button() const { return add_button_; }
    QPushButton* sort_button() const { return sort_button_; }
    const QList<CalendarPeriodAccordion*>& panels() const { return panels_; }

Q_SIGNALS:
    void modified();

private:
    QWidget* build_details_column(QWidget* parent);
    QWidget* build_period_area(QWidget* parent);
    void append_panel(quint64 handle);
    void check_overlaps();
    void update_periods_ui_state();
    void on_exception_chosen();
    QString default_diagram_text() const;
    void after_change(bool check_overlap);

    TramolaProject& project_;
    HolidayCache& holiday_sets_;
    // One stable handle per record of calendar_periods, in the same order.
    QList<quint64> handles_;
    quint64 next_handle_ = 1;
    QList<CalendarPeriodAccordion*> panels_;

    DiagramCalendarWidget* calendar_ = nullptr;
    QLabel* selection_label_ = nullptr;
    QComboBox* exception_combo_ = nullptr;
    QLabel* default_label_ = nullptr;
    QLabel* note_label_ = nullptr;
    QVBoxLayout* period_layout_ = nullptr;
    QPushButton* add_button_ = nullptr;
    QPushButton* sort_button_ = nullptr;
};

} // namespace tramola

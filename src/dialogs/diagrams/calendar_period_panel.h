#pragma once

#include "common/widgets.h"
#include "core/project.h"

#include <array>

class QComboBox;
class QLabel;

namespace tramola {

class CalendarTab;
class PeriodDateEdit;

// One calendar period: its bounds, its overlap warning and a diagram per weekday. It holds
// its period by the tab's stable handle, so adding or deleting other periods never makes
// it edit another record.
class CalendarPeriodAccordion : public AccordionWidget {
    Q_OBJECT

public:
    CalendarPeriodAccordion(CalendarTab* tab, quint64 period_handle, QWidget* parent);

    quint64 period_handle() const { return handle_; }
    // The record, valid until calendar_periods changes; null once it is gone.
    CalendarPeriod* period() const;

    // Refills the seven weekday choosers from the diagrams, without change notifications.
    void refresh_combos();

    QLabel* warning_label() const { return warning_label_; }
    PeriodDateEdit* start_edit() const { return start_edit_; }
    PeriodDateEdit* end_edit() const { return end_edit_; }
    QComboBox* weekday_combo(int day) const { return combos_[static_cast<size_t>(day)]; }

private:
    QWidget* build_bounds_row(QWidget* content);
    void update_title();
    void on_bound_changed(bool start, const QDate& date);
    void on_weekday_changed(int day);

    CalendarTab* tab_;
    quint64 handle_;
    QLabel* warning_label_ = nullptr;
    PeriodDateEdit* start_edit_ = nullptr;
    PeriodDateEdit* end_edit_ = nullptr;
    std::array<QComboBox*, 7> combos_{};
};

} // namespace tramola

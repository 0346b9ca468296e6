/*
 * Paints each day of a month calendar in the colour of its diagram and keeps a multi-date
 * selection beside the toolkit's single selected date. Mouse events on the inner day grid enter
 * through eventFilter, date_at turns their position into a date, and press or select_range changes
 * selected_dates. selection_changed_to then turns the page, emits the signal and repaints. Colours
 * are looked up in the project at each paint, so a changed project needs only updateCells.
 * PeriodDateEdit is a separate date field whose earliest date stands for no bound.
 */
#include "calendar_widget.h"

#include "common/gui_utils.h"
#include "core/project.h"

#include <QEvent>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QTableView>
#include <QTimer>

namespace tramola {

DiagramCalendarWidget::DiagramCalendarWidget(const TramolaProject& project, QWidget* parent,
                                             HolidayCache& holiday_sets)
    : QCalendarWidget(parent), project_(project), holiday_sets_(holiday_sets) {
    // Without week numbers, column 0 of the grid is the first day of the week, which date_at_cell
    // relies on.
    setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    setGridVisible(true);
    selected_dates.insert(selectedDate());
    anchor_ = selectedDate();
    // The grid is found by Qt's internal object name. If that lookup fails, view_ stays null and
    // eventFilter hands everything to the base class.
    view_ = findChild<QTableView*>(QStringLiteral("qt_calendar_calendarview"));
    if (view_)
        view_->viewport()->installEventFilter(this);
    connect(this, &QCalendarWidget::currentPageChanged, this, [this] { updateCells(); });
}

QDate DiagramCalendarWidget::date_at_cell(int row, int column) const {
    // The first row begins with the week that holds the last day of the previous month, so
    // a month starting on the first day of the week begins in the second row.
    const QDate last_of_previous = QDate(yearShown(), monthShown(), 1).addDays(-1);
    // Adding 7 keeps the remainder from going negative. With Sunday (7) first and May 2024 shown,
    // 30 April is a Tuesday (2), so back is 2: row 1, column 0 is 28 April, and row 2, column 3 is
    // 8 May.
    const int back = (last_of_previous.dayOfWeek() - firstDayOfWeek() + 7) % 7;
    return last_of_previous.addDays(-back + 7 * (row - 1) + column);
}

QDate DiagramCalendarWidget::date_at(const QPoint& viewport_pos) const {
    const QModelIndex index = view_->indexAt(viewport_pos);
    // Row 0 holds the weekday names, so a press there gives an invalid date.
    if (!index.isValid() || index.row() < 1 || index.column() < 0 || index.column() > 6)
        return {};
    return date_at_cell(index.row(), index.column());
}

// Gives an invalid colour when no diagram runs on the date, its id has no record, or its colour is
// not a hex colour; paintCell then uses its white or grey fill.
QColor DiagramCalendarWidget::fill_color(const QDate& date) const {
    const OptString id = get_diagram_for_date(project_, date_text(date), false, holiday_sets_);
    if (!id)
        return {};
    const Diagram* diagram = project_.diagram(*id);
    if (!diagram || !is_hex_color(diagram->background_color))
        return {};
    return QColor(diagram->background_color);
}

QColor DiagramCalendarWidget::number_color_on(const QColor& fill) {
    // The weights add up to 1000, so the result stays within 0 to 255. #cccccc gives 204 and a
    // black number; #0066cc gives about 83 and a white one.
    const double luminance =
        (299.0 * fill.red() + 587.0 * fill.green() + 114.0 * fill.blue()) / 1000.0;
    return luminance > 128 ? QColor(Qt::black) : QColor(Qt::white);
}

void DiagramCalendarWidget::paintCell(QPainter* painter, const QRect& rect, QDate date) const {
    painter->save();
    const QColor fill = fill_color(date);
    const bool this_month = date.month() == monthShown() && date.year() == yearShown();
    QColor number;
    if (fill.isValid()) {
        painter->fillRect(rect, fill);
        number = number_color_on(fill);
    } else {
        painter->fillRect(rect, this_month ? QColor(Qt::white) : QColor(0xf7, 0xf7, 0xf7));
        number = this_month ? QColor(Qt::black) : QColor(0xaa, 0xaa, 0xaa);
    }
    if (selected_dates.contains(date)) {
        painter->setPen(QPen(QColor(0x00, 0x66, 0xcc), 2));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(rect.adjusted(1, 1, -1, -1));
        // The translucent tint lies over the fill, and the number is drawn after it so that it
        // stays at full strength.
        painter->fillRect(rect, QColor(0x00, 0x66, 0xcc, 50));
    }
    painter->setPen(number);
    painter->drawText(rect, Qt::AlignCenter, QString::number(date.day()));
    painter->restore();
}

// Replaces the whole selection with both ends and the days between, in either order. The anchor
// stays put, so a later Shift-click or drag step measures from the same day.
void DiagramCalendarWidget::select_range(const QDate& a, const QDate& b) {
    selected_dates.clear();
    const QDate first = std::min(a, b);
    const QDate last = std::max(a, b);
    for (QDate d = first; d <= last; d = d.addDays(1))
        selected_dates.insert(d);
}

// Callers update selected_dates first, because listeners of the signal may read it.
void DiagramCalendarWidget::selection_changed_to(const QDate& date) {
    setSelectedDate(date); // turns the page to a neighbouring month's day
    Q_EMIT dates_selection_changed();
    updateCells();
}

bool DiagramCalendarWidget::press(const QDate& date, Qt::KeyboardModifiers modifiers) {
    if (modifiers & Qt::ControlModifier) {
        // The last remaining date cannot be toggled off: Ctrl-clicking it falls to the insert,
        // which changes nothing, and the set stays non-empty.
        if (selected_dates.contains(date) && selected_dates.size() > 1)
            selected_dates.remove(date);
        else
            selected_dates.insert(date);
        anchor_ = date;
    } else if (modifiers & Qt::ShiftModifier) {
        select_range(anchor_, date);
    } else {
        selected_dates = {date};
        anchor_ = date;
    }
    pressed_ = true;
    selection_changed_to(date);
    return true;
}

bool DiagramCalendarWidget::eventFilter(QObject* watched, QEvent* event) {
    if (!view_ || watched != view_->viewport())
        return QCalendarWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    // Qt sends a double click in place of the second press, so it must count as a press or a quick
    // second click would be lost.
    case QEvent::MouseButtonDblClick: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QDate date =
            mouse->button() == Qt::LeftButton ? date_at(mouse->position().toPoint()) : QDate();
        return date.isValid() ? press(date, mouse->modifiers()) : false;
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // A drag counts only if it began on a day cell, since only press sets pressed_.
        if (pressed_ && (mouse->buttons() & Qt::LeftButton)) {
            const QDate date = date_at(mouse->position().toPoint());
            if (date.isValid()) {
                select_range(anchor_, date);
                selection_changed_to(date);
            }
        }
        return true;
    }
    case QEvent::MouseButtonRelease:
        pressed_ = false;
        return true;
    default:
        return QCalendarWidget::eventFilter(watched, event);
    }
}

// ---------------------------------------------------------------------------------------

PeriodDateEdit::PeriodDateEdit(QWidget* parent) : QDateEdit(parent) {
    setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    setCalendarPopup(true);
    // Qt shows the special text when the value equals the minimum, so the minimum has to be
    // null_date().
    setMinimumDate(null_date());
    setMaximumDate(last_date());
    setSpecialValueText(QStringLiteral("未定義"));
    // calendarWidget() is null until the popup is enabled, so this has to follow setCalendarPopup.
    calendarWidget()->installEventFilter(this);
}

bool PeriodDateEdit::eventFilter(QObject* watched, QEvent* event) {
    if (watched == calendarWidget() && event->type() == QEvent::Show && date() == null_date()) {
        // Opening the popup turns its page back to the field's date afterwards, so turn
        // it to today now and once more when the popup has settled.
        const auto to_today = [calendar = calendarWidget()] {
            const QDate today = QDate::currentDate();
            calendar->setCurrentPage(today.year(), today.month());
        };
        to_today();
        QTimer::singleShot(0, calendarWidget(), to_today);
    }
    return QDateEdit::eventFilter(watched, event);
}

} // namespace tramola

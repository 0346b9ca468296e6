/*
 * Edits the project's calendar in two ways: a diagram for individually selected dates, kept in
 * date_exceptions, and diagrams by weekday within periods, kept in calendar_periods. Changes go
 * straight into the project, after which the calendar is repainted, the details are reread and
 * modified is emitted. handles_ runs parallel to calendar_periods, and panels know their record
 * only by handle, so code that adds, removes or reorders records must do the same to handles_. The
 * constructor makes neither period panels nor chooser entries: rebuild_period_panels and refresh
 * provide them.
 */
#include "calendar_tab.h"

#include "calendar_period_panel.h"
#include "calendar_widget.h"
#include "common/gui_utils.h"
#include "common/prompts.h"
#include "core/project.h"
#include "core/records.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

namespace tramola {

namespace {

// A QSet has no fixed iteration order; sorting makes the first date the earliest one.
QList<QDate> sorted_dates(const QSet<QDate>& dates) {
    QList<QDate> list(dates.begin(), dates.end());
    std::sort(list.begin(), list.end());
    return list;
}

// A date without an entry gives null, which update_details compares like any other value: several
// dates without an exception count as agreeing.
OptString exception_of(const TramolaProject& project, const QDate& date) {
    const auto found = project.date_exceptions.find(date_text(date));
    if (found == project.date_exceptions.end())
        return std::nullopt;
    return found->second;
}

QString shown_name(const Diagram& diagram) {
    return name_or_id(diagram.diagram_name, diagram.diagram_id);
}

} // namespace

CalendarTab::CalendarTab(TramolaProject& project, HolidayCache& holiday_sets, QWidget* parent)
    : QScrollArea(parent), project_(project), holiday_sets_(holiday_sets) {
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    // One handle per existing record, in the same order, so that position i means the same period
    // in both lists.
    for (qsizetype i = 0; i < project_.calendar_periods.size(); ++i)
        handles_.append(next_handle_++);

    auto* content = new QWidget(this);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(15, 15, 15, 15);
    column->setSpacing(15);

    auto* top = new QHBoxLayout;
    top->setSpacing(15);
    calendar_ = new DiagramCalendarWidget(project_, content, holiday_sets_);
    top->addWidget(calendar_, 0, Qt::AlignTop);
    top->addWidget(build_details_column(content), 1);
    column->addLayout(top);

    column->addSpacing(10);
    auto* heading = new QLabel(QStringLiteral("曜日別の所定ダイヤ:"), content);
    heading->setStyleSheet(QStringLiteral("font-size: 14px;"));
    column->addWidget(heading);
    column->addWidget(build_period_area(content));

    add_button_ = new QPushButton(QStringLiteral("期間別の運行区分を追加"), content);
    add_button_->setFixedHeight(32);
    column->addWidget(add_button_);
    sort_button_ = new QPushButton(QStringLiteral("運行区分を時系列順にソート"), content);
    sort_button_->setCursor(Qt::PointingHandCursor);
    sort_button_->setStyleSheet(link_button_style(14) +
                                QStringLiteral(" QPushButton:disabled { color: #aaaaaa; }"));
    column->addWidget(sort_button_);
    column->addStretch();
    setWidget(content);

    connect(calendar_, &DiagramCalendarWidget::dates_selection_changed, this,
            &CalendarTab::update_details);
    connect(exception_combo_, &QComboBox::currentIndexChanged, this,
            &CalendarTab::on_exception_chosen);
    // The lambda lets add_period use its default date; the signal's own argument is a bool.
    connect(add_button_, &QPushButton::clicked, this, [this] { add_period(); });
    connect(sort_button_, &QPushButton::clicked, this, &CalendarTab::sort_periods);
}

QWidget* CalendarTab::build_details_column(QWidget* parent) {
    auto* widget = new QWidget(parent);
    auto* column = new QVBoxLayout(widget);
    column->setContentsMargins(0, 5, 0, 5);
    column->setSpacing(8);
    selection_label_ = new QLabel(widget);
    selection_label_->setStyleSheet(QStringLiteral("font-weight: bold;"));
    column->addWidget(selection_label_);
    exception_combo_ = new QComboBox(widget);
    column->addWidget(exception_combo_);
    column->addSpacing(10);
    auto* caption = new QLabel(QStringLiteral("指定しない場合のダイヤ:"), widget);
    caption->setStyleSheet(QStringLiteral("color: #555555;"));
    column->addWidget(caption);
    // Diagram names are the user's text: never read as markup.
    default_label_ = new QLabel(widget);
    default_label_->setTextFormat(Qt::PlainText);
    default_label_->setIndent(10);
    default_label_->setStyleSheet(QStringLiteral("color: #555555; font-size: 13px;"));
    column->addWidget(default_label_);
    column->addStretch();
    return widget;
}

// The note and the panels share this layout. The note stays its first item and is hidden as soon
// as there is a period; append_panel adds below it.
QWidget* CalendarTab::build_period_area(QWidget* parent) {
    auto* area = new QWidget(parent);
    period_layout_ = new QVBoxLayout(area);
    period_layout_->setContentsMargins(0, 0, 0, 0);
    period_layout_->setSpacing(8);
    note_label_ = new QLabel(
        QStringLiteral("曜日別の所定ダイヤを設定するには運行区分を追加してください"), area);
    note_label_->setStyleSheet(
        QStringLiteral("color: #888888; font-size: 13px; margin-top: 4px; margin-bottom: 4px;"));
    period_layout_->addWidget(note_label_);
    return area;
}

// The chooser is refilled before update_details, which finds the entry to select by its id and
// would otherwise search an outdated list. Nothing here emits modified, as the project is only
// read.
void CalendarTab::refresh() {
    populate_exception_combo();
    for (CalendarPeriodAccordion* panel : panels_)
        panel->refresh_combos();
    repaint_calendar();
    update_details();
}

void CalendarTab::repaint_calendar() {
    calendar_->updateCells();
}

// Entry 0 always carries null data, which callers read as "no diagram"; the others show a name but
// carry the id, so a renamed diagram is still found. Ids in diagrams_order without a record are
// left out. Signals are not blocked here, so the caller has to do it.
void CalendarTab::fill_diagram_combo(QComboBox* combo, const QString& none_text) const {
    combo->clear();
    combo->addItem(none_text, QVariant());
    for (const QString& id : project_.diagrams_order)
        if (const Diagram* diagram = project_.diagram(id))
            combo->addItem(shown_name(*diagram), id);
}

void CalendarTab::populate_exception_combo() {
    const QSignalBlocker blocker(exception_combo_);
    // Read before the refill, which clears the entries. If the chosen diagram has been deleted,
    // findData returns -1 and the chooser falls back to entry 0.
    const QVariant kept = exception_combo_->currentData();
    fill_diagram_combo(exception_combo_, QStringLiteral("指定しない"));
    const int found = kept.isNull() ? -1 : exception_combo_->findData(kept);
    exception_combo_->setCurrentIndex(found > 0 ? found : 0);
}

void CalendarTab::update_details() {
    const QList<QDate> dates = sorted_dates(calendar_->selected_dates);
    if (dates.size() == 1)
        selection_label_->setText(date_text(dates.first()) + QStringLiteral("のダイヤ:"));
    else
        selection_label_->setText(QString::number(dates.size()) +
                                  QStringLiteral("件の日付に対応するダイヤ"));

    // Compares each date with the first. If one date has an exception and another has none, they
    // differ and the chooser is left blank with index -1. With no date selected they count as the
    // same, and entry 0 is shown.
    bool same = true;
    const OptString first = dates.isEmpty() ? OptString() : exception_of(project_, dates.first());
    for (const QDate& date : dates)
        same = same && exception_of(project_, date) == first;
    {
        // Without the blocker, merely selecting dates on the calendar would run
        // on_exception_chosen and write the displayed choice into the project.
        const QSignalBlocker blocker(exception_combo_);
        if (!same) {
            exception_combo_->setCurrentIndex(-1);
        } else {
            const int found = first ? exception_combo_->findData(*first) : -1;
            exception_combo_->setCurrentIndex(found > 0 ? found : 0);
        }
    }
    default_label_->setText(default_diagram_text());
}

// Null counts as a value of its own, so one date with a diagram and one without already give
// "複数種類のダイヤ". The loop stops at the second distinct value, and the result does not depend on the
// set's order. An id without a diagram record is shown as it is.
QString CalendarTab::default_diagram_text() const {
    QList<OptString> distinct;
    for (const QDate& date : calendar_->selected_dates) {
        const OptString id = get_diagram_for_date(project_, date_text(date), true, holiday_sets_);
        if (!distinct.contains(id)) {
            distinct.append(id);
            if (distinct.size() > 1)
                return QStringLiteral("複数種類のダイヤ");
        }
    }
    if (distinct.isEmpty() || !distinct.first())
        return QStringLiteral("未設定");
    const Diagram* diagram = project_.diagram(*distinct.first());
    return diagram ? shown_name(*diagram) : *distinct.first();
}

void CalendarTab::on_exception_chosen() {
    const QVariant chosen = exception_combo_->currentData();
    for (const QDate& date : calendar_->selected_dates) {
        // Choosing no diagram removes the entry instead of storing an empty one, so exception_of
        // reports the date as having no exception again.
        if (chosen.isNull())
            project_.date_exceptions.erase(date_text(date));
        else
            project_.date_exceptions.insert_or_assign(date_text(date), chosen.toString());
    }
    repaint_calendar();
    update_details();
    Q_EMIT modified();
}

CalendarPeriod* CalendarTab::period_of(quint64 handle) {
    const qsizetype index = handles_.indexOf(handle);
    // The second test covers a handle list longer than the record list, which gives null instead
    // of an access past the end.
    if (index < 0 || index >= project_.calendar_periods.size())
        return nullptr;
    return &project_.calendar_periods[index];
}

// The record and its handle must both be in their lists by now, because the panel's constructor
// already looks up its period to fill the fields.
void CalendarTab::append_panel(quint64 handle) {
    auto* panel = new CalendarPeriodAccordion(this, handle, period_layout_->parentWidget());
    period_layout_->addWidget(panel);
    panels_.append(panel);
}

void CalendarTab::rebuild_period_panels() {
    for (CalendarPeriodAccordion* panel : panels_) {
        period_layout_->removeWidget(panel);
        // Deletion waits for the event loop, so the old panel is hidden at once and does not show
        // beside its replacement.
        panel->hide();
        // the panel whose field started a sort is still running its handler
        panel->deleteLater();
    }
    panels_.clear();
    // Equal sizes keep the handles, which is how the order set by sort_periods survives. With 3
    // handles for 5 records, all 5 get new ones. The counter is not reset, so an old panel still
    // awaiting deletion finds no record instead of a wrong one.
    if (handles_.size() != project_.calendar_periods.size()) {
        handles_.clear();
        for (qsizetype i = 0; i < project_.calendar_periods.size(); ++i)
            handles_.append(next_handle_++);
    }
    for (quint64 handle : handles_)
        append_panel(handle);
    update_periods_ui_state();
    check_overlaps();
}

// Checks all panels, since moving one period can create or end an overlap in another. The results
// follow the order of the records, so each panel finds its own through its handle; an empty text
// removes an earlier warning.
void CalendarTab::check_overlaps() {
    const QList<bool> overlaps = overlapping_periods(project_.calendar_periods);
    for (CalendarPeriodAccordion* panel : panels_) {
        const qsizetype index = handles_.indexOf(panel->period_handle());
        const bool overlapping = index >= 0 && index < overlaps.size() && overlaps[index];
        panel->warning_label()->setText(
            overlapping ? QStringLiteral("指定された期間が他の期間と重複しています") : QString());
    }
}

void CalendarTab::update_periods_ui_state() {
    note_label_->setVisible(project_.calendar_periods.isEmpty());
    sort_button_->setEnabled(project_.calendar_periods.size() >= 2);
}

// The common end of every change to a period. The overlap check is left out when no bound has
// changed or when it has just been done.
void CalendarTab::after_change(bool check_overlap) {
    if (check_overlap)
        check_overlaps();
    repaint_calendar();
    update_details();
    Q_EMIT modified();
}

void CalendarTab::remove_period(CalendarPeriodAccordion* panel) {
    const qsizetype index = handles_.indexOf(panel->period_handle());
    if (index >= 0 && index < project_.calendar_periods.size()) {
        // Both lists lose the same position. With handles 4, 5, 6, removing 5 leaves 4, 6, and the
        // panel holding 6 now finds its record at index 1 without being told.
        project_.calendar_periods.removeAt(index);
        handles_.removeAt(index);
    }
    panels_.removeOne(panel);
    period_layout_->removeWidget(panel);
    panel->hide();
    panel->deleteLater(); // its own button is still running this handler
    update_periods_ui_state();
    after_change(true);
}

void CalendarTab::period_start_date_modified() {
    if (!periods_in_order(project_.calendar_periods)) {
        const QMessageBox::StandardButton answer =
            prompts().question(this, QStringLiteral("確認"),
                               QStringLiteral("期間別運行区分の並び順が時系列順になっていません。\n"
                                              "運行区分を期間の時系列順にソートしますか？"),
                               QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
        if (answer == QMessageBox::Yes) {
            // Sorting ends in after_change itself, so returning here avoids a second repaint and a
            // second modified. Answering no keeps the order and goes on to the overlap check
            // below.
            sort_periods();
            return;
        }
    }
    after_change(true);
}

void CalendarTab::period_changed(bool bounds_changed) {
    after_change(bounds_changed);
}

void CalendarTab::add_period(const QDate& today) {
    const QDate start = next_period_start(project_.calendar_periods, today);
    CalendarPeriod period;
    // The null date stands for an open start, which is stored as a missing bound and not as that
    // date's text.
    if (start != PeriodDateEdit::null_date())
        period.start_date = date_text(start);
    // Record, handle, panel, in this order: the panel looks up its record while it is being built.
    project_.calendar_periods.append(period);
    handles_.append(next_handle_++);
    append_panel(handles_.last());
    update_periods_ui_state();
    after_change(true);
}

// The order lists old positions: 2, 0, 1 puts the old third period first. Handles are moved in the
// same way, so each one still names the same period afterwards.
void CalendarTab::sort_periods() {
    const QList<qsizetype> order = sorted_period_order(project_.calendar_periods);
    QList<CalendarPeriod> periods;
    QList<quint64> handles;
    for (qsizetype index : order) {
        periods.append(project_.calendar_periods[index]);
        // A record without a handle gets a new one, which keeps both lists equally long.
        handles.append(index < handles_.size() ? handles_[index] : next_handle_++);
    }
    project_.calendar_periods = std::move(periods);
    handles_ = std::move(handles);
    // Both lists must be replaced before this, as the new panels follow handles_ and read the
    // records through it. It also checks the overlaps, hence the false below.
    rebuild_period_panels();
    after_change(false);
}

} // namespace tramola

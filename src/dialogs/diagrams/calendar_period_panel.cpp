/*
 * Edits one calendar period in place, from date fields and weekday choosers. The panel stores no
 * pointer to its record: period() looks it up by handle through the tab whenever it is needed,
 * because the list of periods can change in between. The constructor builds the widgets, fills
 * them from the record and connects the change handlers last. After that an edit is first written
 * to the record and then reported to the tab, which rereads the periods. An open bound is a null
 * date in the field and a missing text in the record; shown_date and stored_bound translate
 * between the two.
 */
#include "calendar_period_panel.h"

#include "calendar_tab.h"
#include "calendar_widget.h"
#include "common/gui_utils.h"
#include "core/calendar.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace tramola {

namespace {

QPushButton* small_link(const QString& text, const QString& extra_style, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    // The extra style stands last inside the rule, so its declarations win over the ones before
    // it.
    button->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent;"
                                         " text-decoration: underline; font-size: 12px; %1 }")
                              .arg(extra_style));
    return button;
}

// The field's date for a stored bound: a missing or empty one is the field's null date.
QDate shown_date(const OptString& bound) {
    // An unreadable date text is shown as open as well, but the record keeps that text until the
    // field is edited: the constructor turns only empty texts into null.
    if (!bound || bound->isEmpty())
        return PeriodDateEdit::null_date();
    const QDate date = date_of_text(*bound);
    return date.isValid() ? date : PeriodDateEdit::null_date();
}

OptString stored_bound(const QDate& date) {
    if (date == PeriodDateEdit::null_date())
        return std::nullopt;
    return date_text(date);
}

QString bound_title(const OptString& bound) {
    return bound && !bound->isEmpty() ? *bound : QStringLiteral("未定義");
}

} // namespace

// The handle must already lead to a record in the tab; otherwise the date fields are not filled
// and the title stays empty.
CalendarPeriodAccordion::CalendarPeriodAccordion(CalendarTab* tab, quint64 period_handle,
                                                 QWidget* parent)
    : AccordionWidget(QString(), parent), tab_(tab), handle_(period_handle) {
    auto* content = new QWidget(this);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(10, 8, 10, 8);
    column->setSpacing(6);
    column->addWidget(build_bounds_row(content));

    warning_label_ = new QLabel(content);
    warning_label_->setStyleSheet(QStringLiteral("color: red; font-size: 12px;"));
    column->addWidget(warning_label_);

    auto* grid = new QGridLayout;
    grid->setSpacing(6);
    for (int day = 0; day < 7; ++day) {
        const QString label = QString::fromUtf16(DAYS_OF_WEEK[static_cast<size_t>(day)].label);
        // Each line of weekdays takes two grid rows, captions above choosers, with four days to a
        // line. Day 5 gives 5 / 4 = 1 and 5 % 4 = 1, so its caption is in row 2, its chooser in
        // row 3, both in column 1.
        grid->addWidget(new QLabel(label + QStringLiteral("曜日のダイヤ:"), content), 2 * (day / 4),
                        day % 4);
        auto* combo = new QComboBox(content);
        combos_[static_cast<size_t>(day)] = combo;
        grid->addWidget(combo, 2 * (day / 4) + 1, day % 4);
    }
    column->addLayout(grid);

    auto* remove_row = new QHBoxLayout;
    remove_row->addStretch();
    auto* remove = small_link(QStringLiteral("この運行区分を削除"),
                              QStringLiteral("color: #cc3333;"), content);
    remove->setCursor(Qt::PointingHandCursor);
    remove_row->addWidget(remove);
    column->addLayout(remove_row);
    set_content_widget(content);

    // Fill without running any handler; an open bound is written back as null.
    if (CalendarPeriod* p = period()) {
        const QSignalBlocker start_blocker(start_edit_);
        const QSignalBlocker end_blocker(end_edit_);
        start_edit_->setDate(shown_date(p->start_date));
        end_edit_->setDate(shown_date(p->end_date));
        if (p->start_date && p->start_date->isEmpty())
            p->start_date = std::nullopt;
        if (p->end_date && p->end_date->isEmpty())
            p->end_date = std::nullopt;
    }
    refresh_combos();
    update_title();

    connect(start_edit_, &QDateEdit::dateChanged, this,
            [this](const QDate& date) { on_bound_changed(true, date); });
    connect(end_edit_, &QDateEdit::dateChanged, this,
            [this](const QDate& date) { on_bound_changed(false, date); });
    for (int day = 0; day < 7; ++day)
        connect(combos_[static_cast<size_t>(day)], &QComboBox::currentIndexChanged, this,
                [this, day] { on_weekday_changed(day); });
    connect(remove, &QPushButton::clicked, this, [this] { tab_->remove_period(this); });
}

QWidget* CalendarPeriodAccordion::build_bounds_row(QWidget* content) {
    auto* row_widget = new QWidget(content);
    auto* row = new QHBoxLayout(row_widget);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(new QLabel(QStringLiteral("期間:"), row_widget));
    start_edit_ = new PeriodDateEdit(row_widget);
    auto* clear_start = small_link(QStringLiteral("クリア"), QString(), row_widget);
    end_edit_ = new PeriodDateEdit(row_widget);
    auto* clear_end = small_link(QStringLiteral("クリア"), QString(), row_widget);
    row->addWidget(start_edit_);
    row->addWidget(clear_start);
    row->addWidget(new QLabel(QStringLiteral(" 〜 "), row_widget));
    row->addWidget(end_edit_);
    row->addWidget(clear_end);
    row->addStretch();
    // Clearing only sets the field; dateChanged then carries the new value to on_bound_changed
    // like any other edit. If the bound is already open, the date does not change and nothing is
    // reported.
    connect(clear_start, &QPushButton::clicked, this,
            [this] { start_edit_->setDate(PeriodDateEdit::null_date()); });
    connect(clear_end, &QPushButton::clicked, this,
            [this] { end_edit_->setDate(PeriodDateEdit::null_date()); });
    return row_widget;
}

CalendarPeriod* CalendarPeriodAccordion::period() const {
    return tab_->period_of(handle_);
}

void CalendarPeriodAccordion::refresh_combos() {
    const CalendarPeriod* p = period();
    for (int day = 0; day < 7; ++day) {
        QComboBox* combo = combos_[static_cast<size_t>(day)];
        // Refilling moves the current index. Unblocked, clearing the chooser would run
        // on_weekday_changed with no current data and wipe the stored diagram before it is looked
        // up below.
        const QSignalBlocker blocker(combo);
        tab_->fill_diagram_combo(combo, QStringLiteral("未設定"));
        // Entry 0 is the "未設定" choice. A weekday without a diagram and an id that is no longer
        // listed both give -1 and end there too; the record itself is not changed by this.
        const int found = p && p->weekday(day) ? combo->findData(*p->weekday(day)) : -1;
        combo->setCurrentIndex(found > 0 ? found : 0);
    }
}

void CalendarPeriodAccordion::update_title() {
    const CalendarPeriod* p = period();
    if (p)
        set_title(bound_title(p->start_date) + QStringLiteral(" 〜 ") + bound_title(p->end_date));
}

// The record is written before the tab is told, because the tab reads the periods again for its
// order and overlap checks.
void CalendarPeriodAccordion::on_bound_changed(bool start, const QDate& date) {
    CalendarPeriod* p = period();
    if (!p)
        return;
    (start ? p->start_date : p->end_date) = stored_bound(date);
    update_title();
    // A new start goes through the tab's order check, which may sort the periods and replace every
    // panel, this one included. Keep this call last, so that nothing here works on a panel already
    // given up.
    if (start)
        tab_->period_start_date_modified();
    else
        tab_->period_changed(true);
}

void CalendarPeriodAccordion::on_weekday_changed(int day) {
    CalendarPeriod* p = period();
    if (!p)
        return;
    const QVariant chosen = combos_[static_cast<size_t>(day)]->currentData();
    // The "未設定" entry carries a null variant, which is stored as a missing diagram, not as an
    // empty id. The false below skips the overlap check, since no bound has moved.
    p->weekday(day) = chosen.isNull() ? OptString() : OptString(chosen.toString());
    tab_->period_changed(false);
}

} // namespace tramola

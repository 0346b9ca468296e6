/*
 * Drives the calendar tab from the outside and checks two things after each step: what its widgets
 * show and what the project records hold. The tab works on the fixture's own project, so a test
 * can seed periods and exceptions there, build the tab with make_tab, act through mouse events or
 * widget values, and read the result back from the same object. Periods have to be seeded before
 * make_tab, because their panels are built in that call. Exceptions can also change later, since a
 * click reads them again.
 */
#include "diagram_test_support.h"
#include "dialogs/diagrams/calendar_period_panel.h"
#include "dialogs/diagrams/calendar_tab.h"
#include "dialogs/diagrams/calendar_widget.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

using namespace tramola;
using namespace tramola::testing;

namespace {

// Member order matters: members are destroyed in reverse, so the spy goes first, then the tab, and
// the cache and project the tab was built over outlive it. The fake prompts are declared first and
// so are in place for the tab's whole life.
class CalendarTabTest : public ::testing::Test {
protected:
    // googletest builds a new fixture object per test, but settings outlive it, so they are
    // cleared here before any widget is made.
    void SetUp() override {
        clear_settings();
        project = two_diagram_project();
    }
    // The tab over the project, shown so that its cells have their geometry.
    CalendarTab& make_tab() {
        tab = std::make_unique<CalendarTab>(project, cache, nullptr);
        // The chooser, the panels and the details are filled by explicit calls before the tab is
        // shown, so whatever the project holds at this moment is what a test sees first.
        tab->populate_exception_combo();
        tab->rebuild_period_panels();
        tab->update_details();
        tab->resize(800, 640);
        tab->show();
        // Created after the fills, so signals sent while building are not counted and spy->count()
        // starts at 0 for the test's own actions.
        spy = std::make_unique<QSignalSpy>(tab.get(), &CalendarTab::modified);
        return *tab;
    }
    DiagramCalendarWidget& cal() { return *tab->calendar(); }

    // Finds the centre of the cell holding a date by searching rows 1 to 6 and columns 0 to 6. The
    // row and column that date_at_cell accepts are then used as a model index, so both must share
    // one numbering. The date has to be on the page now shown, which may include days of the
    // neighbouring months.
    QPoint cell_of(const QDate& date) {
        for (int row = 1; row <= 6; ++row)
            for (int column = 0; column < 7; ++column)
                if (cal().date_at_cell(row, column) == date) {
                    const QModelIndex index = cal().day_view()->model()->index(row, column);
                    return cal().day_view()->visualRect(index).center();
                }
        // ADD_FAILURE does not stop the test: the caller goes on with the point (0, 0), so later
        // failures in the same test may just follow from this one.
        ADD_FAILURE() << "no cell for " << date.toString().toStdString();
        return {};
    }
    // Sends one mouse event to the viewport. The cell is looked up at the time of the call, so
    // after a press that turns the page the same date may lie at another position.
    void mouse(QEvent::Type type, const QDate& date, Qt::KeyboardModifiers modifiers = {},
               Qt::MouseButtons held = Qt::LeftButton) {
        const QPoint pos = cell_of(date);
        QWidget* viewport = cal().day_view()->viewport();
        // Qt reports NoButton as the causing button of a move; the buttons held during it travel
        // separately in held. With held left at its default, a move looks like a drag.
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, QPointF(pos), QPointF(viewport->mapToGlobal(pos)), button, held,
                          modifiers);
        // sendEvent delivers at once and does not take ownership, so the event can live on the
        // stack and its effects can be checked on the next line.
        QCoreApplication::sendEvent(viewport, &event);
    }
    // The release is looked up again after the press, so it still hits the right date if the press
    // has turned to another month, as long as the new page shows that date too.
    void click(const QDate& date, Qt::KeyboardModifiers modifiers = {}) {
        mouse(QEvent::MouseButtonPress, date, modifiers);
        mouse(QEvent::MouseButtonRelease, date, modifiers, Qt::NoButton);
    }
    QSet<QDate> days(int year, int month, std::initializer_list<int> list) {
        QSet<QDate> set;
        for (int day : list)
            set.insert(QDate(year, month, day));
        return set;
    }
    // A null bound leaves that side of the period unset, which makes it open. The returned
    // reference points into the list and may dangle after the next append, so fill in the weekdays
    // before adding another period.
    CalendarPeriod& add_period(const char* start, const char* end) {
        CalendarPeriod p;
        if (start)
            p.start_date = QString::fromLatin1(start);
        if (end)
            p.end_date = QString::fromLatin1(end);
        project.calendar_periods.append(p);
        return project.calendar_periods.last();
    }

    FakePrompts prompts;
    TramolaProject project;
    HolidayCache cache;
    std::unique_ptr<CalendarTab> tab;
    std::unique_ptr<QSignalSpy> spy;
};

} // namespace

TEST_F(CalendarTabTest, PressesSelectTheDatePaintedInTheCell) {
    make_tab();
    // a month whose 1st falls on the first day of the week starts in the second week row
    QDate first(2025, 1, 1);
    // Steps through the firsts of the months until one opens a week. With Sunday as first day, 1
    // January 2025 is a Wednesday and the loop stops at 1 June; with Monday it stops at 1
    // September. The first day depends on the locale, hence no fixed month.
    while (first.dayOfWeek() != cal().firstDayOfWeek())
        first = first.addMonths(1);
    cal().setCurrentPage(first.year(), first.month());
    EXPECT_EQ(cal().date_at_cell(2, 0), first);
    // The row above holds the last week of the month before: for 1 June this cell is 25 May.
    EXPECT_EQ(cal().date_at_cell(1, 0), first.addDays(-7));
    const QModelIndex second_row = cal().day_view()->model()->index(2, 0);
    // The cell is taken from its place in the view, not through date_at_cell, so the test would
    // notice if the date selected differed from the date at that place.
    QTest::mouseClick(cal().day_view()->viewport(), Qt::LeftButton, {},
                      cal().day_view()->visualRect(second_row).center());
    // The widget's own set of dates and the calendar's single selected date are separate state,
    // and a plain click has to move both.
    EXPECT_EQ(cal().selected_dates, QSet<QDate>{first});
    EXPECT_EQ(cal().selectedDate(), first);
    EXPECT_EQ(tab->selection_label()->text(), date_text(first) + "のダイヤ:");
}

TEST_F(CalendarTabTest, CtrlShiftDragAndNeighbouringMonths) {
    make_tab();
    cal().setCurrentPage(2025, 6);
    click(QDate(2025, 6, 10));
    click(QDate(2025, 6, 10), Qt::ControlModifier); // the only selected date stays
    EXPECT_EQ(cal().selected_dates, days(2025, 6, {10}));
    // A Ctrl click adds the date and also becomes the anchor from which the next Shift click
    // measures.
    click(QDate(2025, 6, 12), Qt::ControlModifier);
    EXPECT_EQ(cal().selected_dates, days(2025, 6, {10, 12}));
    // Shift replaces the selection with the span from 12 to 14, so the 10th, selected before,
    // drops out.
    click(QDate(2025, 6, 14), Qt::ShiftModifier); // from the new anchor
    EXPECT_EQ(cal().selected_dates, days(2025, 6, {12, 13, 14}));
    EXPECT_EQ(tab->selection_label()->text(), "3件の日付に対応するダイヤ");
    // Ctrl on a selected date takes it out again, and the rest may be left with a gap.
    click(QDate(2025, 6, 13), Qt::ControlModifier);
    EXPECT_EQ(cal().selected_dates, days(2025, 6, {12, 14}));

    mouse(QEvent::MouseButtonPress, QDate(2025, 6, 10));
    // Dragging backwards works too: from the 10th to the 3rd gives 8 days with both ends included,
    // and the earlier selection is replaced.
    mouse(QEvent::MouseMove, QDate(2025, 6, 3));
    mouse(QEvent::MouseButtonRelease, QDate(2025, 6, 3), {}, Qt::NoButton);
    EXPECT_EQ(cal().selected_dates, days(2025, 6, {3, 4, 5, 6, 7, 8, 9, 10}));
    // This move still reports the left button as held, so the end of the drag has to be remembered
    // from the release and cannot be read from the buttons.
    mouse(QEvent::MouseMove, QDate(2025, 6, 20)); // no drag after the release
    EXPECT_EQ(cal().selected_dates.size(), 8);

    click(QDate(2025, 7, 1)); // a grey day of the next month
    EXPECT_EQ(cal().selected_dates, days(2025, 7, {1}));
    EXPECT_EQ(cal().monthShown(), 7);
    EXPECT_EQ(spy->count(), 0); // selecting writes nothing
}

TEST_F(CalendarTabTest, DaysArePaintedByTheirDiagram) {
    // The threshold lies just above 128: a luminance of exactly 128 still gets white. In the last
    // row a weighted mean of the channels falls between 128 and 129, so dropping the fraction
    // before comparing would wrongly give white.
    const struct {
        QColor fill;
        QColor number;
    } numbers[] = {{QColor("#cccccc"), Qt::black},     // luminance 204
                   {QColor("#333333"), Qt::white},     // 51
                   {QColor(128, 128, 128), Qt::white}, // exactly 128
                   {QColor(129, 128, 128), Qt::black}};
    for (const auto& c : numbers)
        EXPECT_EQ(DiagramCalendarWidget::number_color_on(c.fill), c.number)
            << c.fill.name().toStdString();

    // QColor itself would accept the name "red", so this diagram shows that a stricter form is
    // asked of background colours.
    add_test_diagram(project, QStringLiteral("bad"), QStringLiteral("不正"), QStringLiteral("red"));
    project.date_exceptions[QStringLiteral("2025-06-02")] = QStringLiteral("weekday");
    project.date_exceptions[QStringLiteral("2025-06-03")] = QStringLiteral("gone");
    project.date_exceptions[QStringLiteral("2025-06-04")] = QStringLiteral("bad");
    // The period gives all seven weekdays to "holiday" and also covers 2 to 4 June. An exception
    // that names a missing or badly coloured diagram therefore leaves the day unfilled instead of
    // falling back to the period's colour.
    CalendarPeriod& p = add_period("2025-06-01", "2025-07-31");
    for (int day = 0; day < 7; ++day)
        p.weekday(day) = QStringLiteral("holiday");
    make_tab();
    EXPECT_EQ(cal().fill_color(QDate(2025, 6, 2)), QColor("#cccccc"));
    EXPECT_FALSE(cal().fill_color(QDate(2025, 6, 3)).isValid()); // deleted diagram: no colour
    EXPECT_FALSE(cal().fill_color(QDate(2025, 6, 4)).isValid()); // not #rrggbb
    EXPECT_EQ(cal().fill_color(QDate(2025, 7, 1)), QColor("#333333"));
    // The day before the period starts has neither an exception nor a period, so it has no colour.
    EXPECT_FALSE(cal().fill_color(QDate(2025, 5, 31)).isValid());

    cal().setCurrentPage(2025, 6);
    click(QDate(2025, 6, 2));
    click(QDate(2025, 6, 5), Qt::ShiftModifier);
    // Rendering the tab with a selected range has to give an image that can be saved. The file
    // name is fixed, so each run overwrites the last picture.
    const QString shot = QDir::temp().filePath(QStringLiteral("tramola_calendar_tab.png"));
    EXPECT_TRUE(tab->grab().save(shot));
}

TEST_F(CalendarTabTest, ExceptionChooserAndDefaultDiagram) {
    project.diagram(QStringLiteral("holiday"))->diagram_name = QStringLiteral("<b>休日</b>");
    project.date_exceptions[QStringLiteral("2025-06-02")] = QStringLiteral("weekday");
    project.date_exceptions[QStringLiteral("2025-06-03")] = QStringLiteral("weekday");
    // With neither bound set the period holds for all dates. In June 2025 the 1st is a Sunday, the
    // 2nd a Monday, the 3rd a Tuesday and the 4th a Wednesday, for which no diagram is given.
    CalendarPeriod& p = add_period(nullptr, nullptr);
    p.monday = QStringLiteral("weekday");
    p.tuesday = QStringLiteral("gone");
    p.sunday = QStringLiteral("holiday");
    make_tab();
    cal().setCurrentPage(2025, 6);
    QComboBox* chooser = tab->exception_combo();

    click(QDate(2025, 6, 2));
    EXPECT_EQ(chooser->currentText(), "平日");
    EXPECT_EQ(tab->default_label()->text(), "平日");
    // The 3rd has an exception for "weekday", yet the default label shows what the period says, as
    // if there were no exception.
    click(QDate(2025, 6, 3));
    EXPECT_EQ(tab->default_label()->text(), "gone"); // names no diagram: its identifier
    click(QDate(2025, 6, 4));
    EXPECT_EQ(tab->default_label()->text(), "未設定");
    click(QDate(2025, 6, 1));
    EXPECT_EQ(tab->default_label()->text(), "<b>休日</b>");
    EXPECT_EQ(tab->default_label()->textFormat(), Qt::PlainText);

    click(QDate(2025, 6, 2));
    // The three days have the defaults "weekday", "gone" and none, so no single name can stand for
    // them.
    click(QDate(2025, 6, 4), Qt::ShiftModifier);
    EXPECT_EQ(chooser->currentIndex(), -1); // two exceptions and one date without
    EXPECT_EQ(tab->default_label()->text(), "複数種類のダイヤ");
    // Index 0 removes the exceptions of all selected dates in one step.
    chooser->setCurrentIndex(0); // "指定しない"
    EXPECT_TRUE(project.date_exceptions.empty());
    EXPECT_EQ(chooser->currentText(), "指定しない");
    chooser->setCurrentIndex(chooser->findData(QStringLiteral("holiday")));
    // The choice is written for the 4th as well, which had no exception before.
    EXPECT_EQ(project.date_exceptions.size(), 3u);
    EXPECT_EQ(project.date_exceptions.at(QStringLiteral("2025-06-04")), "holiday");
    // One signal per choice, not per date: one for the removal and one for the three new
    // exceptions.
    EXPECT_EQ(spy->count(), 2);

    // The record is changed behind the tab's back, and the click that follows has to read the
    // project again to notice it.
    project.date_exceptions[QStringLiteral("2025-06-04")] = QStringLiteral("gone");
    click(QDate(2025, 6, 4));
    EXPECT_EQ(chooser->currentText(), "指定しない"); // an exception naming no diagram
}

TEST_F(CalendarTabTest, AddingPeriodsAndWhereTheyStart) {
    make_tab();
    EXPECT_TRUE(tab->note_label()->isVisible());
    EXPECT_FALSE(tab->sort_button()->isEnabled());
    // The date is handed to add_period, so the results do not depend on the day the test runs.
    const QDate today(2026, 12, 22);
    tab->add_period(today);
    EXPECT_EQ(project.calendar_periods.last().start_date, "2026-12-22");
    EXPECT_EQ(project.calendar_periods.last().end_date, std::nullopt);
    // An open end has no following day, so the new period starts today, just like the first one in
    // an empty list.
    tab->add_period(today); // after an open end
    EXPECT_EQ(project.calendar_periods.last().start_date, "2026-12-22");
    EXPECT_FALSE(tab->note_label()->isVisible());
    EXPECT_TRUE(tab->sort_button()->isEnabled());
    // both hold every later day
    for (CalendarPeriodAccordion* panel : tab->panels())
        EXPECT_EQ(panel->warning_label()->text(), "指定された期間が他の期間と重複しています");

    // The next start is the day after the last period's end: 2025-03-31 gives 2025-04-01, even
    // though that lies before today.
    project.calendar_periods.last().end_date = QStringLiteral("2025-03-31");
    tab->add_period(today);
    EXPECT_EQ(project.calendar_periods.last().start_date, "2025-04-01");
    // The following day would be out of the field's range, so the start is held at 2200-12-31.
    // Record and field must agree on that value.
    project.calendar_periods.last().end_date = QStringLiteral("2200-12-31");
    tab->add_period(today); // the field cannot show 2201-01-01
    EXPECT_EQ(project.calendar_periods.last().start_date, "2200-12-31");
    EXPECT_EQ(tab->panels().last()->start_edit()->date(), QDate(2200, 12, 31));
    EXPECT_EQ(tab->panels().size(), 4);
    EXPECT_FALSE(tab->panels().last()->is_expanded());
    // Four calls, four signals; the end dates written straight into the records add none.
    EXPECT_EQ(spy->count(), 4);
}

TEST_F(CalendarTabTest, PanelsKeepEditingTheirOwnRecord) {
    // The two records are equal, so a panel that looked up its record by its dates could not tell
    // which one it edits.
    add_period("2025-04-01", "2025-04-30");
    add_period("2025-04-01", "2025-04-30");
    make_tab();
    ASSERT_EQ(tab->panels().size(), 2);
    for (CalendarPeriodAccordion* panel : tab->panels())
        EXPECT_FALSE(panel->warning_label()->text().isEmpty());
    EXPECT_EQ(tab->panels().first()->title(), "2025-04-01 〜 2025-04-30");

    // A QPointer turns null once its object is destroyed, so it can be checked after the panel has
    // gone.
    QPointer<CalendarPeriodAccordion> second = tab->panels().last();
    // The click removes the panel that owns this button while the loop still walks its buttons, so
    // the panel must outlive the loop and be destroyed later.
    for (QPushButton* b : second->findChildren<QPushButton*>())
        if (b->text() == u"この運行区分を削除")
            b->click();
    // No event loop runs here, so deferred deletions have to be flushed by hand before the pointer
    // can be checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(second.isNull());
    ASSERT_EQ(project.calendar_periods.size(), 1);
    CalendarPeriodAccordion* first = tab->panels().first();
    EXPECT_TRUE(first->warning_label()->text().isEmpty());

    QComboBox* monday = first->weekday_combo(1);
    monday->setCurrentIndex(monday->findData(QStringLiteral("weekday")));
    EXPECT_EQ(project.calendar_periods.first().monday, "weekday");
    // Appending may move the records in memory and adds another panel. The first panel is used
    // again below, so it must survive the call and still write to the first record.
    tab->add_period(QDate(2026, 1, 1));
    QComboBox* tuesday = first->weekday_combo(2);
    tuesday->setCurrentIndex(tuesday->findData(QStringLiteral("holiday")));
    EXPECT_EQ(project.calendar_periods.first().tuesday, "holiday");
    EXPECT_EQ(project.calendar_periods.last().tuesday, std::nullopt);
}

TEST_F(CalendarTabTest, StartsOutOfOrderAskToSort) {
    // The Monday diagrams serve as marks: "weekday" and "holiday" tell which record is which after
    // sorting.
    add_period("2025-01-01", "2025-03-31").monday = QStringLiteral("weekday");
    add_period("2025-04-01", nullptr).monday = QStringLiteral("holiday");
    make_tab();
    CalendarPeriodAccordion* second = tab->panels().last();

    prompts.question_answers = {QMessageBox::No};
    // The second period now starts before the first one's 2025-01-01, which breaks the order and
    // raises the question. It has no end, so it also overlaps the whole first period.
    second->start_edit()->setDate(QDate(2024, 12, 1));
    const PromptCall asked = prompts.of_kind(QStringLiteral("question")).last();
    EXPECT_EQ(asked.title, "確認");
    EXPECT_EQ(asked.text, "期間別運行区分の並び順が時系列順になっていません。\n"
                          "運行区分を期間の時系列順にソートしますか？");
    EXPECT_EQ(asked.default_button, QMessageBox::Yes);
    EXPECT_EQ(project.calendar_periods.last().start_date, "2024-12-01");
    // the earlier period in the list keeps deciding for the shared days
    EXPECT_EQ(get_diagram_for_date(project, QStringLiteral("2025-01-06"), false, cache), "weekday");
    EXPECT_FALSE(second->warning_label()->text().isEmpty());

    // clearing the first period's start makes it open and in order again: no question
    const qsizetype asked_before = prompts.of_kind(QStringLiteral("question")).size();
    // The first button with this text clears the start date, as the check below the loop shows;
    // the break leaves further ones alone.
    for (QPushButton* b : tab->panels().first()->findChildren<QPushButton*>())
        if (b->text() == u"クリア") {
            b->click();
            break;
        }
    // An unset start counts as earlier than 2024-12-01, so the two periods are in order again.
    EXPECT_EQ(project.calendar_periods.first().start_date, std::nullopt);
    EXPECT_EQ(tab->panels().first()->title(), "未定義 〜 2025-03-31");
    EXPECT_EQ(prompts.of_kind(QStringLiteral("question")).size(), asked_before);

    prompts.question_answers = {QMessageBox::Yes};
    second->start_edit()->setDate(PeriodDateEdit::null_date()); // equal starts: in order
    // The first period is still open at the start, so this date keeps the order.
    second->start_edit()->setDate(QDate(2024, 11, 1));
    tab->panels().first()->start_edit()->setDate(QDate(2025, 1, 1)); // now out of order
    // Answering Yes reorders the records, so the panels are fetched afresh below, after widgets
    // waiting for deletion have been destroyed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The whole record moved, not just its dates: its Monday diagram came along to the first
    // place.
    EXPECT_EQ(project.calendar_periods.first().monday, "holiday");
    EXPECT_EQ(project.calendar_periods.first().start_date, "2024-11-01");
    ASSERT_EQ(tab->panels().size(), 2);
    EXPECT_EQ(tab->panels().first()->title(), "2024-11-01 〜 未定義");
    EXPECT_EQ(tab->panels().first()->weekday_combo(1)->currentData().toString(), "holiday");
}

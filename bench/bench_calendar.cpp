// The operating calendar: the diagram of every date of ten years, and one month of the
// calendar tab painted, with 20 periods and 100 date exceptions.

#include "core/calendar.h"
#include "dialogs/diagrams/calendar_widget.h"

#include <QApplication>
#include <QImage>
#include <benchmark/benchmark.h>

using namespace tramola;

namespace {

// Three diagrams; 20 consecutive half-year periods from 2020 with a diagram per weekday
// (the last one open-ended), and 100 exceptions spread over the same years.
TramolaProject calendar_project() {
    TramolaProject project;
    const char* ids[] = {"weekday", "saturday", "holiday"};
    const char* colors[] = {"#cccccc", "#88bbee", "#ee8888"};
    for (int i = 0; i < 3; ++i) {
        Diagram d;
        d.diagram_id = QString::fromLatin1(ids[i]);
        d.diagram_name = d.diagram_id;
        d.background_color = QString::fromLatin1(colors[i]);
        project.diagrams[d.diagram_id] = d;
        project.diagrams_order.append(d.diagram_id);
    }
    QDate start(2020, 1, 1);
    for (int i = 0; i < 20; ++i) {
        CalendarPeriod p;
        p.start_date = date_text(start);
        start = start.addMonths(6);
        if (i < 19)
            p.end_date = date_text(start.addDays(-1));
        p.sunday = QStringLiteral("holiday");
        p.saturday = QStringLiteral("saturday");
        for (int day = 1; day <= 5; ++day)
            p.weekday(day) = QStringLiteral("weekday");
        project.calendar_periods.append(p);
    }
    for (int i = 0; i < 100; ++i)
        project.date_exceptions[date_text(QDate(2020, 1, 3).addDays(i * 37))] =
            QString::fromLatin1(ids[i % 3]);
    return project;
}

QStringList ten_years_of_dates() {
    QStringList dates;
    for (QDate d(2020, 1, 1); d < QDate(2030, 1, 1); d = d.addDays(1))
        dates.append(date_text(d));
    return dates;
}

// A fresh cache per run, as one editor window starts with: each year's rules run once.
void BM_DiagramOfEveryDateTenYears(benchmark::State& state) {
    const TramolaProject project = calendar_project();
    const QStringList dates = ten_years_of_dates();
    for (auto _ : state) {
        HolidayCache cache;
        int found = 0;
        for (const QString& date : dates)
            found += get_diagram_for_date(project, date, false, cache).has_value();
        benchmark::DoNotOptimize(found);
    }
    state.counters["dates"] = double(dates.size());
}
BENCHMARK(BM_DiagramOfEveryDateTenYears)->Unit(benchmark::kMillisecond);

void BM_PaintOneMonth(benchmark::State& state) {
    const TramolaProject project = calendar_project();
    HolidayCache cache;
    DiagramCalendarWidget calendar(project, nullptr, cache);
    calendar.setCurrentPage(2025, 5);
    calendar.resize(calendar.sizeHint());
    QImage image(calendar.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        calendar.render(&image);
        benchmark::DoNotOptimize(image.bits());
    }
}
BENCHMARK(BM_PaintOneMonth)->Unit(benchmark::kMillisecond);

} // namespace

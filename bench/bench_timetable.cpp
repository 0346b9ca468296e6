// Timetable grid on the large generated plan: a rebuild, one sweep of data() over a screen
// of cells, one committed keystroke and one repaint of a screen.

#include "generate.h"

#include "timetable/grid/model.h"
#include "timetable/grid/view.h"

#include <QApplication>
#include <QPixmap>
#include <benchmark/benchmark.h>

#include <array>

using namespace tramola;

namespace {

const QString ROUTE = QStringLiteral("route");
const QString DIAGRAM = QStringLiteral("weekday");
const QString OUTBOUND = QStringLiteral("outbound");

constexpr int SCREEN_COLUMNS = 40;
constexpr int SCREEN_ROWS = 70;
constexpr int FIRST_COLUMN = 700;

TramolaProject& project() {
    static TramolaProject p = make_large_project();
    return p;
}

void BM_UpdateData(benchmark::State& state) {
    TimetableModel model(&project());
    for (auto _ : state)
        model.update_data(ROUTE, DIAGRAM, OUTBOUND);
    state.counters["columns"] = model.columnCount();
    state.counters["rows"] = model.rowCount();
}
BENCHMARK(BM_UpdateData)->Unit(benchmark::kMillisecond);

// What one repaint asks of every visible cell: the delegate's style option (all its roles in
// one multiData call, as QStyledItemDelegate does), its own reads of the alignment and the
// stop type, and the placeholder mark of empty station cells. Row 6 reads its destination
// from the cache, which is emptied once per sweep.
void BM_DataSweep(benchmark::State& state) {
    TimetableModel model(&project());
    model.update_data(ROUTE, DIAGRAM, OUTBOUND);
    const int rows = std::min(SCREEN_ROWS, model.rowCount());
    for (auto _ : state) {
        model.clear_destination_cache();
        for (int c = FIRST_COLUMN; c < FIRST_COLUMN + SCREEN_COLUMNS; ++c) {
            for (int r = 0; r < rows; ++r) {
                const QModelIndex ix = model.index(r, c);
                std::array<QModelRoleData, 7> data = {
                    QModelRoleData(Qt::FontRole),       QModelRoleData(Qt::TextAlignmentRole),
                    QModelRoleData(Qt::ForegroundRole), QModelRoleData(Qt::CheckStateRole),
                    QModelRoleData(Qt::DecorationRole), QModelRoleData(Qt::DisplayRole),
                    QModelRoleData(Qt::BackgroundRole)};
                model.multiData(ix, data);
                benchmark::DoNotOptimize(data);
                benchmark::DoNotOptimize(model.data(ix, Qt::TextAlignmentRole));
                benchmark::DoNotOptimize(model.data(ix, TimetableModel::StopTypeRole));
                if (model.is_station_row(r) && data[5].data().toString().isEmpty())
                    benchmark::DoNotOptimize(model.placeholder_symbol(ix));
            }
        }
    }
    state.counters["cells"] = SCREEN_COLUMNS * rows;
}
// Every role through data(), one call each.
void BM_DataSweepSingleRoles(benchmark::State& state) {
    TimetableModel model(&project());
    model.update_data(ROUTE, DIAGRAM, OUTBOUND);
    const int roles[] = {Qt::DisplayRole,    Qt::EditRole,       Qt::TextAlignmentRole,
                         Qt::ForegroundRole, Qt::BackgroundRole, TimetableModel::StopTypeRole};
    const int rows = std::min(SCREEN_ROWS, model.rowCount());
    for (auto _ : state) {
        model.clear_destination_cache();
        for (int c = FIRST_COLUMN; c < FIRST_COLUMN + SCREEN_COLUMNS; ++c)
            for (int r = 0; r < rows; ++r)
                for (const int role : roles)
                    benchmark::DoNotOptimize(model.data(model.index(r, c), role));
    }
    state.counters["cells"] = SCREEN_COLUMNS * rows;
}
BENCHMARK(BM_DataSweepSingleRoles)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DataSweep)->Unit(benchmark::kMicrosecond);

// One committed time in a real train with the shift of later times on.
void BM_SetDataKeystroke(benchmark::State& state) {
    TimetableModel model(&project());
    model.update_data(ROUTE, DIAGRAM, OUTBOUND);
    model.set_adjust_later_enabled(true);
    const QModelIndex ix = model.index(model.first_station_row() + 10, FIRST_COLUMN);
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        benchmark::DoNotOptimize(model.setData(ix, flip ? "2000" : "2001"));
    }
}
BENCHMARK(BM_SetDataKeystroke)->Unit(benchmark::kMicrosecond);

void BM_PaintScreen(benchmark::State& state) {
    TimetableModel model(&project());
    TimetableView view;
    view.setModel(&model);
    model.update_data(ROUTE, DIAGRAM, OUTBOUND);
    view.resize(40 * 60 + 60, 1900);
    view.scrollTo(model.index(0, FIRST_COLUMN), QAbstractItemView::PositionAtTop);
    if (qEnvironmentVariableIsSet("NOSHEET")) {
        view.setStyleSheet(QString());
        view.verticalHeader()->setStyleSheet(QString());
    }
    QPixmap target(view.viewport()->size());
    for (auto _ : state)
        view.viewport()->render(&target);
}
BENCHMARK(BM_PaintScreen)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

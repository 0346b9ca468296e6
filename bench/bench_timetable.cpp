// Timetable grid on the large generated plan: a rebuild, one sweep of data() over a screen
// of cells, one committed keystroke and one repaint of a screen.

#include "generate.h"

#include "timetable/grid/model.h"
#include "timetable/grid/view.h"

#include <QApplication>
#include <QHeaderView>
#include <QPainter>
#include <QPixmap>
#include <benchmark/benchmark.h>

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

// What one repaint asks of every visible cell: the delegate looks each column's records up
// once and reads every cell's look from them. Row 6 reads its destination from the cache,
// which is emptied once per sweep.
void BM_DataSweep(benchmark::State& state) {
    TimetableModel model(&project());
    model.update_data(ROUTE, DIAGRAM, OUTBOUND);
    const int rows = std::min(SCREEN_ROWS, model.rowCount());
    for (auto _ : state) {
        model.clear_destination_cache();
        for (int c = FIRST_COLUMN; c < FIRST_COLUMN + SCREEN_COLUMNS; ++c) {
            const TimetableModel::ColumnRecords records = model.column_records(c);
            for (int r = 0; r < rows; ++r)
                benchmark::DoNotOptimize(model.cell_look(records, r, c));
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

// The grid as the screen shows it: 40 train columns of a later hour, 1900 px high.
struct Screen {
    TimetableModel model{&project()};
    TimetableView view;
    Screen() {
        view.setModel(&model);
        model.update_data(ROUTE, DIAGRAM, OUTBOUND);
        view.resize(40 * 60 + 60, 1900);
        view.scrollTo(model.index(0, FIRST_COLUMN), QAbstractItemView::PositionAtTop);
        if (qEnvironmentVariableIsSet("NOSHEET")) {
            view.setStyleSheet(QString());
            view.verticalHeader()->setStyleSheet(QString());
        }
    }
    QSize size() const { return view.viewport()->size(); }
};

void BM_PaintScreen(benchmark::State& state) {
    Screen screen;
    QPixmap target(screen.size());
    for (auto _ : state)
        screen.view.viewport()->render(&target);
    state.counters["width"] = screen.size().width();
    state.counters["height"] = screen.size().height();
}
BENCHMARK(BM_PaintScreen)->Unit(benchmark::kMillisecond);

// The floor of a repaint: the texts the grid shows (the placeholder marks of empty station
// cells too, the destination and note rows wrapped), where the grid puts them, in the font it
// paints with, and the lines it draws (each column's right edge, the bottom edges of the
// header and footer rows and of the last station row), drawn straight with QPainter into a
// pixmap of the same size, with no model and no delegate in between.
void BM_PaintScreenFloor(benchmark::State& state) {
    Screen screen;
    QTableView& view = screen.view;
    const TimetableModel& model = screen.model;
    view.ensurePolished(); // the style sheet's font is the one the grid paints with
    const QSize size = screen.size();
    struct Cell {
        QRect rect;
        QString text;
        int flags;
    };
    std::vector<Cell> cells;
    std::vector<QLine> lines, strong_lines;
    const int first_col = view.columnAt(0), first_row = view.rowAt(0);
    for (int c = first_col; c >= 0 && c < model.columnCount(); ++c) {
        const int x = view.columnViewportPosition(c);
        if (x >= size.width())
            break;
        const int w = view.columnWidth(c);
        lines.emplace_back(x + w - 1, 0, x + w - 1, size.height());
        for (int r = first_row; r >= 0 && r < model.rowCount(); ++r) {
            const int y = view.rowViewportPosition(r);
            if (y >= size.height())
                break;
            const int h = view.rowHeight(r);
            const QLine bottom(0, y + h - 1, size.width(), y + h - 1);
            if (c == first_col &&
                (r < TimetableModel::DestinationRow || r == model.subsequent_row()))
                lines.push_back(bottom);
            else if (c == first_col && (r == TimetableModel::DestinationRow ||
                                        r == model.subsequent_row() - 1 || r == model.note_row()))
                strong_lines.push_back(bottom);
            const QModelIndex ix = model.index(r, c);
            QString text = ix.data().toString();
            int flags = ix.data(Qt::TextAlignmentRole).toInt();
            if (text.isEmpty() && model.is_station_row(r)) {
                text = model.placeholder_symbol(ix);
                flags = Qt::AlignCenter;
            }
            if (r == TimetableModel::DestinationRow || r == model.note_row())
                flags |= Qt::TextWordWrap;
            cells.push_back({QRect(x, y, w, h), text, flags});
        }
    }
    QPixmap target(size);
    const QFont font = view.font();
    for (auto _ : state) {
        QPainter painter(&target);
        painter.fillRect(target.rect(), Qt::white);
        painter.setFont(font);
        painter.setPen(QColor(0xdd, 0xdd, 0xdd));
        painter.drawLines(lines.data(), int(lines.size()));
        painter.setPen(QColor(0x99, 0x99, 0x99));
        painter.drawLines(strong_lines.data(), int(strong_lines.size()));
        painter.setPen(Qt::black);
        for (const Cell& cell : cells)
            painter.drawText(cell.rect, cell.flags, cell.text);
    }
    state.counters["cells"] = double(cells.size());
}
BENCHMARK(BM_PaintScreenFloor)->Unit(benchmark::kMillisecond);

// One committed time and the repaint of its column, which is what the user waits for
// after pressing Enter.
void BM_KeystrokeWithColumnRepaint(benchmark::State& state) {
    Screen screen;
    screen.model.set_adjust_later_enabled(true);
    QPixmap target(screen.size());
    const QModelIndex ix = screen.model.index(screen.model.first_station_row() + 10, FIRST_COLUMN);
    const QRect column(screen.view.columnViewportPosition(FIRST_COLUMN), 0,
                       screen.view.columnWidth(FIRST_COLUMN), screen.size().height());
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        benchmark::DoNotOptimize(screen.model.setData(ix, flip ? "2000" : "2001"));
        screen.view.viewport()->render(&target, column.topLeft(), QRegion(column));
    }
}
BENCHMARK(BM_KeystrokeWithColumnRepaint)->Unit(benchmark::kMillisecond);

} // namespace

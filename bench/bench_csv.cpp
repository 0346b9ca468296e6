// CSV exchange on the large generated plan (1,500 trains over 60 stations): exporting the
// grid of one route, direction and diagram to a file, and importing that file back (read,
// decode, classify, build every train on a copy of the project, rebuild the grid).

#include "generate.h"

#include "core/csv/csv.h"
#include "core/csv/csv_import.h"
#include "timetable/csv/csv_export.h"
#include "timetable/grid/model.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace tramola;

namespace {

const QString ROUTE = QStringLiteral("route");
const QString DIAGRAM = QStringLiteral("weekday");
const QString OUTBOUND = QStringLiteral("outbound");

TramolaProject& project() {
    static TramolaProject p = make_large_project();
    return p;
}

QTemporaryDir& folder() {
    static QTemporaryDir dir;
    return dir;
}

void BM_CsvExport(benchmark::State& state) {
    TimetableModel model(&project());
    model.update_data(ROUTE, DIAGRAM, OUTBOUND);
    const QString path = folder().filePath(QStringLiteral("export.csv"));
    qsizetype rows = 0;
    for (auto _ : state) {
        const QList<QStringList> table = build_export_rows(model, CsvExportOptions());
        write_export_file(path, table);
        rows = table.size();
    }
    state.counters["rows"] = double(rows);
    state.counters["trains"] = double(model.columnCount() - TimetableModel::PLACEHOLDER_COUNT);
}
BENCHMARK(BM_CsvExport)->Unit(benchmark::kMillisecond);

void BM_CsvImport(benchmark::State& state) {
    TramolaProject p = project();
    TimetableModel model(&p);
    model.update_data(ROUTE, DIAGRAM, OUTBOUND);
    const QString path = folder().filePath(QStringLiteral("import.csv"));
    write_export_file(path, build_export_rows(model, CsvExportOptions()));

    CsvImportRequest request;
    request.route_id = ROUTE;
    request.diagram_id = DIAGRAM;
    request.direction = OUTBOUND;
    request.delete_existing = true; // every run replaces the same trains
    request.positions = model.full_stop_configs;
    int made = 0;
    for (auto _ : state) {
        made = import_csv_into(p, request, path, CsvEncoding::Utf8).trains_made;
        model.refresh();
    }
    state.counters["trains"] = made;
}
BENCHMARK(BM_CsvImport)->Unit(benchmark::kMillisecond);

} // namespace
BENCHMARK_MAIN();

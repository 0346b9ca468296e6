// The CSV path over any bytes: decoded as UTF-8 and as Shift_JIS, split into rows and imported
// into the grid tests' small plan. A refusal is a CsvError; an import leaves a project that
// saves and loads back. The input's length picks the direction and the import options, so
// the corpus reaches all of them.
#include "../timetable/grid_fixture.h"
#include "core/csv/csv.h"
#include "core/csv/csv_import.h"
#include "core/route_stops.h"
#include "fuzz_support.h"

#include <cstddef>
#include <cstdint>

using namespace tramola;

namespace {

void import_text(const QString& text, size_t pick) {
    static const TramolaProject plan = grid_fixture::make_project();
    QList<QStringList> rows;
    try {
        rows = parse_csv(text);
    } catch (const CsvError&) {
        return;
    }
    TramolaProject project = plan;
    CsvImportRequest request;
    request.route_id = QStringLiteral("r");
    request.diagram_id = (pick & 1) ? QStringLiteral("hd") : QStringLiteral("wd");
    request.direction = QString::fromLatin1((pick & 2) ? DIRECTION_INBOUND : DIRECTION_OUTBOUND);
    request.positions =
        route_stop_positions(project, project.routes[request.route_id], request.direction);
    request.delete_existing = pick & 4;
    request.skip_duplicate_numbers = pick & 8;
    try {
        import_csv_rows(project, request, rows);
    } catch (const CsvError&) {
        return;
    } catch (const std::exception& e) {
        fuzz::fail("the import refused with a foreign error", e.what());
    }
    fuzz::check_saves_and_loads_back(project);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const CsvEncoding encoding : {CsvEncoding::Utf8, CsvEncoding::ShiftJis}) {
        QString text;
        try {
            text = decode_csv_bytes(bytes, encoding);
        } catch (const CsvError&) {
            continue;
        }
        import_text(text, size);
    }
    return 0;
}

// Loading and saving a large plan in both file forms, each beside its floor: what the
// libraries alone need for the same bytes (decompressing plus a DOM parse for loading;
// producing the text from a ready JSON value plus compression for saving).
#include "core/io/project_io.h"
#include "generate.h"

#include <QDir>
#include <QFile>
#include <benchmark/benchmark.h>
#include <simdjson.h>

#include <cstdio>

using namespace tramola;

namespace {

struct Files {
    QString compressed = QDir::temp().filePath("tramola_bench.trmd");
    QString indented = QDir::temp().filePath("tramola_bench.tramola");
    TramolaProject project;
    Json dict;
    Files() {
        project = make_large_project();
        project.save_project(compressed);
        project.save_project(indented);
        dict = project.to_dict();
        std::fprintf(stderr, "compact JSON %.1f MB, compressed %.1f MB, indented %.1f MB\n",
                     double(dict.dump().size()) / 1e6, double(QFile(compressed).size()) / 1e6,
                     double(QFile(indented).size()) / 1e6);
    }
};

Files& files() {
    static Files f;
    return f;
}

// The file's bytes with room after them for the JSON parser, read as load_project reads them.
std::string read_file(const QString& path) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    std::string bytes(size_t(f.size()) + simdjson::SIMDJSON_PADDING, '\0');
    bytes.resize(size_t(f.read(bytes.data(), f.size())));
    return bytes;
}

void BM_LoadCompressed(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(load_project(files().compressed));
}

// The floor of a load: parsing the `size` bytes of JSON at `data` into a DOM and nothing more.
// `padded` says whether simdjson's padding already follows them.
void parse_floor(benchmark::State& state, const char* data, size_t size, bool padded) {
    simdjson::dom::parser parser;
    simdjson::dom::element root;
    if (parser.parse(data, size, !padded).get(root))
        state.SkipWithError("parse failed");
    benchmark::DoNotOptimize(root);
}

void BM_LoadCompressedFloor(benchmark::State& state) {
    for (auto _ : state) {
        const std::string raw = read_file(files().compressed);
        const std::string text = gzip_decompress(raw, simdjson::SIMDJSON_PADDING);
        parse_floor(state, text.data(), text.size() - simdjson::SIMDJSON_PADDING, true);
    }
}

void BM_LoadIndented(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(load_project(files().indented));
}

void BM_LoadIndentedFloor(benchmark::State& state) {
    for (auto _ : state) {
        const std::string raw = read_file(files().indented);
        parse_floor(state, raw.data(), raw.size(),
                    raw.capacity() >= raw.size() + simdjson::SIMDJSON_PADDING);
    }
}

void BM_SaveCompressed(benchmark::State& state) {
    for (auto _ : state)
        files().project.save_project(files().compressed);
}

// The compressed text alone, with a given number of workers (0: the machine's cores).
void BM_SaveCompressedWorkers(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(
            project_to_gzip(files().project, "tramola_bench.trmd", 0, unsigned(state.range(0))));
}

// The single-threaded floor of the old writer: the text from a ready JSON value, then zlib
// level 9 on one thread.
void BM_SaveCompressedFloor(benchmark::State& state) {
    for (auto _ : state) {
        const std::string text = files().dict.dump();
        benchmark::DoNotOptimize(gzip_compress(text, "tramola_bench.trmd", 0));
    }
}

void BM_SaveIndented(benchmark::State& state) {
    for (auto _ : state)
        files().project.save_project(files().indented);
}

void BM_SaveIndentedText(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(project_to_text(files().project, true));
}

void BM_SaveIndentedFloor(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(files().dict.dump(4));
}

} // namespace

BENCHMARK(BM_LoadCompressed)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_LoadCompressedFloor)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_LoadIndented)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_LoadIndentedFloor)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_SaveCompressed)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_SaveCompressedFloor)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_SaveCompressedWorkers)
    ->Arg(0)
    ->Arg(1)
    ->Arg(8)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();
BENCHMARK(BM_SaveIndented)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_SaveIndentedText)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_SaveIndentedFloor)->Unit(benchmark::kMillisecond)->MinTime(2);

int main(int argc, char** argv) {
    files(); // generate and write the plan before anything is timed
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// The project file reader over any bytes: a gzip stream is read as the compressed form, anything
// else as the JSON text. A refusal is the reader's own error; what loads saves and loads back.
#include "fuzz_support.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

using namespace tramola;

namespace {

std::optional<TramolaProject> read(std::string_view bytes) {
    const bool compressed = bytes.size() >= 2 && bytes[0] == '\x1f' && bytes[1] == '\x8b';
    try {
        if (compressed)
            return project_from_json_text(gzip_decompress(bytes, 0));
        return project_from_json_text(bytes);
    } catch (const ProjectLoadError&) {
        return std::nullopt;
    } catch (const SchemaVersionError&) {
        return std::nullopt;
    } catch (const std::exception& e) {
        fuzz::fail("the reader refused with a foreign error", e.what());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto project = read(std::string_view(reinterpret_cast<const char*>(data), size));
    if (project)
        fuzz::check_saves_and_loads_back(*project);
    return 0;
}

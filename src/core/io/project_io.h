#pragma once

// The bytes of a project file: parsing, writing and the gzip container. Internal to the core.

#include "core/project.h"

#include <optional>
#include <string>
#include <string_view>

namespace simdjson::dom {
class element;
}

namespace tramola {

// Deepest nesting of objects and arrays that a project file may have.
inline constexpr size_t MAX_JSON_DEPTH = 256;

TramolaProject project_from_dom(const simdjson::dom::element& root);
// metadata.project_schema_version of a parsed file, or "" when it has none.
QString schema_version_of(const simdjson::dom::element& root);

// The file content as JSON text, indented by four spaces or compact. Throws ProjectSaveError
// when an order list names a record that does not exist.
std::string project_to_text(const TramolaProject& project, bool indented);

// Replaces the file at `path` with `bytes` through a temporary file beside it; throws
// ProjectSaveError with the system's reason, leaving the old file whole.
void write_file_replacing(const QString& path, std::string_view bytes);

// The compressed file form: the compact text deflated in parallel while it is written
// (workers 0: the machine's cores, at most 16). Throws ProjectSaveError as project_to_text.
std::string project_to_gzip(const TramolaProject& project, const QByteArray& latin1_name,
                            quint32 mtime, unsigned workers = 0);

// One gzip member at level 9 with the given original name (empty: none) and time.
std::string gzip_compress(std::string_view data, const QByteArray& latin1_name, quint32 mtime);
// Every member of a gzip stream; throws ProjectLoadError on anything else.
// The last `padding` bytes of the result are spare room for the JSON parser.
std::string gzip_decompress(std::string_view data, size_t padding);

// Where a text that the JSON parser refused goes wrong: the byte offset and what is wrong
// there; nullopt when the scanner finds nothing (the parser failed for another reason).
struct JsonFault {
    size_t offset;
    std::string what;
};
std::optional<JsonFault> find_json_fault(std::string_view text, size_t max_depth);
// "L 行目 C 列目" of a byte offset; columns count characters.
std::string describe_place(std::string_view text, size_t offset);

} // namespace tramola

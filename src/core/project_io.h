#pragma once

// The bytes of a project file: parsing, writing and the gzip container. Internal to the core.

#include "project.h"

#include <string>

namespace simdjson::dom {
class element;
}

namespace tramola {

TramolaProject project_from_dom(const simdjson::dom::element& root);
// metadata.project_schema_version of a parsed file, or "" when it has none.
QString schema_version_of(const simdjson::dom::element& root);

// The file content as JSON text, indented by four spaces or compact. Throws ProjectSaveError
// when an order list names a record that does not exist.
std::string project_to_text(const TramolaProject& project, bool indented);

// One gzip member at level 9 with the given original name (empty: none) and time.
std::string gzip_compress(std::string_view data, const QByteArray& latin1_name, quint32 mtime);
// Every member of a gzip stream; throws ProjectLoadError on anything else.
// The last `padding` bytes of the result are spare room for the JSON parser.
std::string gzip_decompress(std::string_view data, size_t padding);

} // namespace tramola

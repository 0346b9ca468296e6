// The schema version of a parsed file, read before anything else of it.
#include "project_io.h"

#include <simdjson.h>

#include <charconv>
#include <cmath>
#include <string>

namespace tramola {

using simdjson::dom::element;
using simdjson::dom::element_type;

namespace {

// The version as text; a number written where text belongs is turned into its usual text
// (a float as its shortest form, with ".0" when whole); other values give "".
QString version_text(element v) {
    switch (v.type()) {
    case element_type::STRING:
        return QString::fromUtf8(std::string_view(v).data(), qsizetype(std::string_view(v).size()));
    case element_type::INT64:
        return QString::number(int64_t(v));
    case element_type::UINT64:
        return QString::number(uint64_t(v));
    case element_type::DOUBLE: {
        const double d = double(v);
        char buf[64];
        const bool fixed = d == 0 || (std::fabs(d) >= 1e-4 && std::fabs(d) < 1e16);
        const auto r =
            std::to_chars(buf, buf + sizeof buf, d,
                          fixed ? std::chars_format::fixed : std::chars_format::scientific);
        std::string text(buf, r.ptr);
        if (fixed && text.find('.') == std::string::npos)
            text += ".0";
        return QString::fromStdString(text);
    }
    default:
        return {};
    }
}

} // namespace

QString schema_version_of(const simdjson::dom::element& root) {
    simdjson::dom::object top;
    if (root.get_object().get(top))
        return {};
    simdjson::dom::object mo;
    bool have_metadata = false;
    // the last "metadata" member counts
    for (auto kv : top) {
        if (kv.key == "metadata")
            have_metadata = !kv.value.get_object().get(mo);
    }
    if (!have_metadata)
        return {};
    QString version;
    for (auto kv : mo) {
        if (kv.key != "project_schema_version")
            continue;
        version = version_text(kv.value);
    }
    return version;
}

} // namespace tramola

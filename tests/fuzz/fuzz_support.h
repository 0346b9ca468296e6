#pragma once

// What every fuzz target checks of a project it got: it saves, what it saves loads back and
// saves again as the same text (but for the stops below), and the compressed form carries
// the same project as the indented one.

#include "core/io/project_io.h"
#include "core/project.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace tramola::fuzz {

[[noreturn]] inline void fail(const char* what, const std::string& detail = {}) {
    std::fprintf(stderr, "fuzz check failed: %s%s%s\n", what, detail.empty() ? "" : ": ",
                 detail.c_str());
    std::abort();
}

// Saving drops the stops without times and then writes the first stop's arrival and the last
// stop's departure as null, so a first stop with only an arrival (a last one with only a
// departure) is written without any time, and the next save drops it. A single stop keeps
// both its times, so the departure that loading fills in from its arrival is written by the
// next save. The stops of such trains are the one thing a second save may change: they are
// left out of the comparison.
inline void forget_unsettled_stops(Json& saved, Json& saved_again) {
    const auto timeless = [](const Json& stop) {
        for (const char* key : {"arrival_time", "departure_time"}) {
            const auto it = stop.find(key);
            if (it != stop.end() && !it->is_null())
                return false;
        }
        return true;
    };
    const auto routes = [](Json& file) -> Json* {
        const auto entities = file.find("entities");
        if (entities == file.end() || !entities->is_object())
            return nullptr;
        const auto found = entities->find("routes");
        return found != entities->end() && found->is_array() ? &*found : nullptr;
    };
    Json* first = routes(saved);
    Json* second = routes(saved_again);
    if (!first || !second || first->size() != second->size())
        return;
    for (size_t i = 0; i < first->size(); ++i) {
        for (const char* direction : {"inbound_trains", "outbound_trains"}) {
            const auto trains = (*first)[i].find(direction);
            const auto trains_again = (*second)[i].find(direction);
            if (trains == (*first)[i].end() || trains_again == (*second)[i].end() ||
                !trains->is_object() || !trains_again->is_object())
                continue;
            for (auto train = trains->begin(); train != trains->end(); ++train) {
                const auto stops = train->find("stops");
                if (stops == train->end() || !stops->is_array() ||
                    (stops->size() != 1 && std::none_of(stops->begin(), stops->end(), timeless)))
                    continue;
                train->erase("stops");
                const auto again = trains_again->find(train.key());
                if (again != trains_again->end() && again->is_object())
                    again->erase("stops");
            }
        }
    }
}

inline void check_saves_and_loads_back(const TramolaProject& project) {
    try {
        const std::string text = project_to_text(project, true);
        const std::string again = project_to_text(project_from_json_text(text), true);
        if (again != text) {
            Json saved = Json::parse(text);
            Json saved_again = Json::parse(again);
            forget_unsettled_stops(saved, saved_again);
            if (saved != saved_again)
                fail("the saved text loads back as another project", text + "\n----\n" + again);
        }
        const std::string packed = project_to_gzip(project, QByteArrayLiteral("fuzz.trmd"), 0, 1);
        const TramolaProject unpacked = project_from_json_text(gzip_decompress(packed, 0));
        if (project_to_text(unpacked, true) != again)
            fail("the compressed form loads back as another project than the indented one");
    } catch (const std::exception& e) {
        fail("a loaded project does not save and load back", e.what());
    }
}

} // namespace tramola::fuzz

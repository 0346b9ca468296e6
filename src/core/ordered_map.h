#pragma once

#include <QHashFunctions>
#include <QString>
#include <tsl/ordered_map.h>

namespace tramola {

struct QStringHasher {
    size_t operator()(const QString& s) const noexcept { return qHash(s); }
};

// Keyed maps keep insertion order: keyed objects are written in the map's order.
// Values move when the map grows, so hold keys, never references, across edits.
template <class V> using OrderedMap = tsl::ordered_map<QString, V, QStringHasher>;

} // namespace tramola

/*
 * Keeps a process-wide table of distinct name lists and hands out their positions as layout
 * numbers. Entries are only added, and each list sits in its own allocation, so a returned
 * reference survives growth of the table. One mutex guards both the lists and the lookup.
 */
#include "member_layout.h"

#include <memory>
#include <mutex>
#include <unordered_map>

namespace tramola {

namespace {

struct LayoutTable {
    std::mutex mutex;
    std::vector<std::unique_ptr<const std::vector<std::string>>> layouts;
    // Names joined with their lengths, so that no name can pass for two.
    std::unordered_map<std::string, MemberLayout> index;

    // Takes position 0 for the empty layout, which layout_names also returns for an unknown
    // number.
    LayoutTable() { layouts.push_back(std::make_unique<const std::vector<std::string>>()); }
};

LayoutTable& table() {
    static LayoutTable t;
    return t;
}

} // namespace

const std::vector<std::string>& layout_names(MemberLayout layout) {
    LayoutTable& t = table();
    std::lock_guard lock(t.mutex);
    return layout < t.layouts.size() ? *t.layouts[layout] : *t.layouts[0];
}

MemberLayout intern_layout(const std::vector<std::string_view>& names) {
    // "ab","c" gives "2:ab1:c", while "a","bc" gives "1:a2:bc".
    std::string key;
    for (std::string_view n : names) {
        key += std::to_string(n.size());
        key += ':';
        key += n;
    }
    LayoutTable& t = table();
    std::lock_guard lock(t.mutex);
    auto [it, made] = t.index.try_emplace(std::move(key), MemberLayout(t.layouts.size()));
    if (made)
        t.layouts.push_back(
            std::make_unique<const std::vector<std::string>>(names.begin(), names.end()));
    return it->second;
}

} // namespace tramola

// Every #include under src/ keeps to the layers: core <- common <- timetable, diagram, dialogs,
// timeline <- app. A layer reaches only the layers, Qt modules and libraries its library
// links (src/*/CMakeLists.txt); the four page layers link only common, so none of them
// includes another.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// What a layer may include. The sets are allow lists: a header found in src/, in a Qt module or in
// a listed library must be named here, while one that is none of these, such as <vector>, passes.
struct LayerRule {
    std::set<std::string> layers;     // the folders of src/ it may include from
    std::set<std::string> qt_modules; // "QtCore", "QtGui", ...
    std::set<std::string> libraries;  // the third-party libraries below
};

// The headers of the third-party libraries, by the library they belong to.
const std::map<std::string, std::string> LIBRARY_HEADERS = {
    {"nlohmann/", "nlohmann_json"},
    {"tsl/", "tsl_ordered_map"},
    {"simdjson.h", "simdjson"},
    {"zlib.h", "zlib"},
};

using Rules = std::map<std::string, LayerRule>;

Rules layer_rules() {
    const std::set<std::string> widgets = {"QtCore", "QtGui", "QtWidgets"};
    // What core exposes publicly reaches every layer above it.
    const std::set<std::string> through_core = {"nlohmann_json", "tsl_ordered_map"};
    // A page layer may include itself, core and common. The other pages are left out of its set,
    // which is what keeps the four apart.
    const auto page = [&](const std::string& name) {
        return LayerRule{{"core", "common", name}, widgets, through_core};
    };
    Rules rules;
    // simdjson and zlib stay out of through_core, so a layer above that includes them directly is
    // reported unless its own rule adds them.
    rules["core"] = {
        {"core"}, {"QtCore"}, {"nlohmann_json", "tsl_ordered_map", "simdjson", "zlib"}};
    rules["common"] = {{"core", "common"}, widgets, through_core};
    for (const char* name : {"timetable", "diagram", "timeline"})
        rules[name] = page(name);
    rules["dialogs"] = page("dialogs");
    rules["dialogs"].libraries.insert("zlib"); // the about box shows zlib's version
    rules["app"] = {{"core", "common", "timetable", "diagram", "dialogs", "timeline", "app"},
                    widgets,
                    through_core};
    return rules;
}

// One include directive: the name without its quotes or brackets, and the line counted from 1.
struct Include {
    bool angled = false;
    std::string name;
    int line = 0;
};

// Reads the file as plain lines without preprocessing, so an include in an inactive #if branch
// counts as well. One behind // does not, because the first character after the blanks must be
// '#'.
std::vector<Include> includes_of(const fs::path& file) {
    std::vector<Include> found;
    std::ifstream in(file);
    std::string text;
    for (int line = 1; std::getline(in, text); ++line) {
        size_t i = text.find_first_not_of(" \t");
        if (i == std::string::npos || text[i] != '#')
            continue;
        // Blanks are allowed on both sides of '#', so "  #  include <x.h>" is recognized too.
        i = text.find_first_not_of(" \t", i + 1);
        if (i == std::string::npos || text.compare(i, 7, "include") != 0)
            continue;
        i = text.find_first_not_of(" \t", i + 7);
        // Drops an include given by a macro, and also #include_next, which gets through the prefix
        // test above.
        if (i == std::string::npos || (text[i] != '"' && text[i] != '<'))
            continue;
        const char close = text[i] == '"' ? '"' : '>';
        const size_t end = text.find(close, i + 1);
        if (end == std::string::npos)
            continue;
        // For #include "a.h" the quotes are at 9 and 13, so the name is the 3 characters from 10
        // on.
        found.push_back({text[i] == '<', text.substr(i + 1, end - i - 1), line});
    }
    return found;
}

// The Qt module a header belongs to, or an empty text when it is none of Qt's.
std::string qt_module(const fs::path& qt_root, const std::string& name) {
    // A name with a slash is settled by its text alone: "QtWidgets/QWidget" gives "QtWidgets",
    // "nlohmann/json.hpp" gives an empty text.
    const size_t slash = name.find('/');
    if (slash != std::string::npos)
        return name.compare(0, 2, "Qt") == 0 ? name.substr(0, slash) : std::string();
    // Standard headers leave here, before the disk is searched.
    if (name.empty() || name[0] != 'Q')
        return {};
    if (name.compare(0, 2, "Qt") == 0 && fs::is_directory(qt_root / name))
        return name; // a whole module: <QtWidgets>
    // A bare class header such as <QColor> is looked for in the module folders. With the error
    // code, a root that cannot be opened gives an empty range instead of an exception.
    std::error_code error;
    for (const auto& module : fs::directory_iterator(qt_root, error))
        if (module.is_directory() && fs::exists(module.path() / name))
            return module.path().filename().string();
    return {};
}

// Matches by prefix, so "tsl/" covers whatever lies in that folder. An empty text means no listed
// library.
std::string library_of(const std::string& name) {
    for (const auto& [prefix, library] : LIBRARY_HEADERS)
        if (name.compare(0, prefix.size(), prefix) == 0)
            return library;
    return {};
}

// One text per include that breaks the rules, "file:line: why".
std::vector<std::string> violations(const fs::path& src, const fs::path& qt_root,
                                    const Rules& rules) {
    std::vector<std::string> out;
    for (const auto& layer_dir : fs::directory_iterator(src)) {
        // Files lying directly in src/ belong to no layer and are not read.
        if (!layer_dir.is_directory())
            continue;
        const std::string layer = layer_dir.path().filename().string();
        const auto rule = rules.find(layer);
        // A new folder has to get a rule before its files are checked; until then it is reported
        // once, as a whole.
        if (rule == rules.end()) {
            out.push_back("src/" + layer + ": a folder without a layer rule");
            continue;
        }
        for (const auto& entry : fs::recursive_directory_iterator(layer_dir.path())) {
            const std::string extension = entry.path().extension().string();
            if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp"))
                continue;
            const std::string where = "src/" + fs::relative(entry.path(), src).generic_string();
            for (const Include& include : includes_of(entry.path())) {
                const std::string at = where + ":" + std::to_string(include.line) + ": ";
                fs::path target;
                // Follows the compiler's order: a quoted name is tried beside the including file
                // first, then from src/. An angled name is tried from src/ too, so brackets do not
                // hide an include of another layer.
                if (!include.angled && fs::exists(entry.path().parent_path() / include.name))
                    target = entry.path().parent_path() / include.name;
                else if (fs::exists(src / include.name))
                    target = src / include.name;
                if (!target.empty()) {
                    // Resolving ".." first matters: dialogs/routes/../../timeline/timeline_scene.h
                    // becomes timeline/timeline_scene.h, and its first part is the layer reached.
                    // A target outside src/ begins with ".." and is reported as well.
                    const fs::path inside =
                        fs::relative(fs::weakly_canonical(target), fs::weakly_canonical(src));
                    const std::string to = inside.begin()->string();
                    if (to == ".." || !rule->second.layers.count(to))
                        out.push_back(at + include.name + " is in " + to + ", which " + layer +
                                      " may not include");
                    // A header found in the tree is judged by its layer alone, never as Qt's or a
                    // library's.
                    continue;
                }
                if (!include.angled)
                    continue; // made by the build (moc)
                const std::string module = qt_module(qt_root, include.name);
                // An empty module means the header is not Qt's, which is no violation; the library
                // test below works the same way.
                if (!module.empty() && !rule->second.qt_modules.count(module))
                    out.push_back(at + include.name + " is " + module + ", which " + layer +
                                  " does not link");
                const std::string library = library_of(include.name);
                if (!library.empty() && !rule->second.libraries.count(library))
                    out.push_back(at + include.name + " is " + library + ", which " + layer +
                                  " does not link");
            }
        }
    }
    return out;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

// Runs the check on the real source tree and prints the whole list of violations when it fails.
TEST(Layers, NoIncludeReachesAboveItsLayer) {
    const std::vector<std::string> found =
        violations(TRAMOLA_SOURCE_DIR, TRAMOLA_QT_INCLUDE_DIR, layer_rules());
    EXPECT_TRUE(found.empty()) << joined(found);
}

// The check itself, over a small tree: each case is one file with one include.
class LayerCheck : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep tests that run at the same time out of each
        // other's trees.
        root_ = fs::temp_directory_path() /
                ("tramola_layers_" + std::to_string(getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        // The folders come from the real rules, so a layer added there appears here too.
        for (const auto& [layer, rule] : layer_rules())
            fs::create_directories(root_ / layer);
        // The headers can be empty, since only their existence counts. They must exist, though: a
        // quoted name that is not found is taken for a generated file and passes.
        write("core/project.h", "");
        write("common/widgets.h", "");
        write("dialogs/routes/route_editor.h", "");
        write("timeline/timeline_scene.h", "");
    }
    void TearDown() override { fs::remove_all(root_); }

    void write(const std::string& file, const std::string& text) {
        fs::create_directories((root_ / file).parent_path());
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // check() reads it.
        std::ofstream(root_ / file) << text;
    }
    // Uses the real rules and the real Qt headers; root_ merely stands in for src/, and messages
    // still begin with "src/".
    std::vector<std::string> check() const {
        return violations(root_, TRAMOLA_QT_INCLUDE_DIR, layer_rules());
    }

    fs::path root_;
};

TEST_F(LayerCheck, FindsEachKindOfWrongInclude) {
    struct Case {
        const char* file;
        const char* include;
        bool allowed;
    };
    // The allowed cases come first: lower layers, the own layer by relative path, linked
    // libraries, standard and generated headers. The rest must be reported, each for its layer, Qt
    // module or library.
    const Case cases[] = {
        {"common/a.cpp", "#include \"core/project.h\"", true},
        {"dialogs/a.cpp", "#include \"common/widgets.h\"", true},
        {"dialogs/routes/a.cpp", "#include \"route_editor.h\"", true},
        {"dialogs/network/a.cpp", "#include \"../routes/route_editor.h\"", true},
        {"app/a.cpp", "#include \"timeline/timeline_scene.h\"", true},
        {"core/a.cpp", "#include <QString>", true},
        {"core/a.cpp", "#include <zlib.h>", true},
        {"core/a.cpp", "#include <vector>", true},
        {"core/a.cpp", "#include \"a.moc\"", true},
        {"core/a.cpp", "#include \"common/widgets.h\"", false},
        {"common/a.cpp", "#include \"dialogs/routes/route_editor.h\"", false},
        {"dialogs/a.cpp", "#include \"timeline/timeline_scene.h\"", false},
        {"timeline/a.cpp", "  #  include <dialogs/routes/route_editor.h>", false},
        {"dialogs/routes/a.cpp", "#include \"../../timeline/timeline_scene.h\"", false},
        {"core/a.cpp", "#include <QColor>", false},
        {"core/a.cpp", "#include <QtWidgets/QWidget>", false},
        {"core/a.cpp", "#include <QtGui>", false},
        {"timetable/a.cpp", "#include <zlib.h>", false},
        {"common/a.cpp", "#include <simdjson.h>", false},
    };
    for (const Case& c : cases) {
        write(c.file, std::string("// one include\n") + c.include + "\n");
        const std::vector<std::string> found = check();
        EXPECT_EQ(found.empty(), c.allowed) << c.file << ": " << c.include << "\n" << joined(found);
        // Removed so that the next case is judged on its own include; a forbidden one left behind
        // would fail the allowed cases after it.
        fs::remove(root_ / c.file);
    }
}

TEST_F(LayerCheck, AFolderWithoutARuleIsReported) {
    // The file is empty, so the single report can come only from its folder.
    write("plugins/a.cpp", "");
    const std::vector<std::string> found = check();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0], "src/plugins: a folder without a layer rule");
}

} // namespace

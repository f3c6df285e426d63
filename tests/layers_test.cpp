// The layers of the source tree: every #include of a layer's files points to its own folder or to
// a lower layer.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Lowest first. A file may include from its own folder and from any folder of a lower rank;
// folders of the same rank (the windows) do not include each other.
struct Layer {
    const char* folder;
    int rank;
};

constexpr Layer Layers[] = {
    { "platform", 0 },
    { "history", 1 },
    { "stats", 2 },
    { "ui", 3 },
    { "views", 4 },
    { "calendar", 4 },
    { "entry", 4 },
    { "cli", 4 },
    { "app", 5 },
};

std::optional<Layer> LayerOf(const std::string& folder)
{
    for (const Layer& layer : Layers) {
        if (folder == layer.folder)
            return layer;
    }
    return std::nullopt;
}

struct Include {
    std::string file; // relative to the source root
    int line;
    std::string target; // as written between the quotes
};

std::vector<Include> IncludesOf(const fs::path& root, const fs::path& file)
{
    static const std::regex include_line(R"(^\s*#\s*include\s*"([^"]+)\")");
    std::vector<Include> includes;
    std::ifstream in(file);
    std::string text;
    for (int line = 1; std::getline(in, text); ++line) {
        std::smatch match;
        if (std::regex_search(text, match, include_line))
            includes.push_back({ fs::relative(file, root).string(), line, match[1] });
    }
    return includes;
}

// What is wrong with one include of a file in `layer`, or nothing.
std::optional<std::string> Fault(const Layer& layer, const Include& include)
{
    const std::size_t slash = include.target.find('/');
    if (slash == std::string::npos)
        return "includes \"" + include.target + "\" without its folder";
    const std::string folder = include.target.substr(0, slash);
    const std::optional<Layer> target = LayerOf(folder);
    if (!target)
        return "includes \"" + include.target + "\" from " + folder + "/, which is not a layer";
    if (folder == layer.folder || target->rank < layer.rank)
        return std::nullopt;
    return "includes \"" + include.target + "\" from " + folder + "/ (rank "
        + std::to_string(target->rank) + "), not below " + layer.folder + "/ (rank "
        + std::to_string(layer.rank) + ")";
}

std::vector<std::string> LayerFaults(const fs::path& root)
{
    std::vector<std::string> faults;
    for (const Layer& layer : Layers) {
        const fs::path folder = root / layer.folder;
        if (!fs::is_directory(folder))
            continue;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
            const std::string extension = entry.path().extension().string();
            if (extension != ".h" && extension != ".cpp")
                continue;
            for (const Include& include : IncludesOf(root, entry.path())) {
                if (std::optional<std::string> fault = Fault(layer, include))
                    faults.push_back(
                        include.file + ":" + std::to_string(include.line) + ": " + *fault);
            }
        }
    }
    std::sort(faults.begin(), faults.end());
    return faults;
}

} // namespace

TEST(Layers, EveryIncludePointsToItsOwnFolderOrALowerLayer)
{
    const std::vector<std::string> faults = LayerFaults(QV_SOURCE_DIR);
    std::string report;
    for (const std::string& fault : faults)
        report += fault + "\n";
    EXPECT_TRUE(faults.empty()) << report;
}

// The check itself, on a small tree made for it: an include upwards, one sideways between two
// window folders and one without a folder are found, with file and line; the allowed ones are not.
TEST(Layers, TheCheckFindsIncludesThatGoUpOrSideways)
{
    const fs::path root = fs::temp_directory_path() / ("qv_layers_" + std::to_string(::getpid()));
    fs::remove_all(root);
    const auto write = [&root](const std::string& name, const std::string& text) {
        fs::create_directories((root / name).parent_path());
        std::ofstream(root / name) << text;
    };
    write("history/store.h", "#pragma once\n#include \"history/schedule.h\"\n#include <vector>\n");
    write("history/bad.cpp", "#include \"history/store.h\"\n\n#include \"ui/window.h\"\n");
    write("views/chart.cpp", "#include \"ui/window.h\"\n#include \"entry/board.h\"\n");
    write("ui/window.h", "#include \"platform/window.h\"\n#include \"stats/counts.h\"\n");
    write("app/main.cpp", "#include \"views/chart.h\"\n#include \"local.h\"\n");

    const std::vector<std::string> expected = {
        "app/main.cpp:2: includes \"local.h\" without its folder",
        "history/bad.cpp:3: includes \"ui/window.h\" from ui/ (rank 3), not below history/ (rank "
        "1)",
        "views/chart.cpp:2: includes \"entry/board.h\" from entry/ (rank 4), not below views/ "
        "(rank "
        "4)",
    };
    EXPECT_EQ(LayerFaults(root), expected);
    fs::remove_all(root);
}

// The program's command line as a whole, through the real binary without a display: the one
// grammar (help, version, usage errors, mistyped subcommands, malformed draws and dates), every
// help within 80 columns, every write checked (the full device, a small full file system), and
// file names handed to the system byte for byte.
#include "history/history_file.h"
#include "stats/report.h"
#include "tests/test_support.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

constexpr const char* Program = QV_PROGRAM_PATH;
constexpr std::string_view Prefix = "quorvane-lottery-analyzer: ";
constexpr std::size_t TerminalWidth = 80;

struct Ran {
    int exit_code = -1;
    std::string out;
    std::string err;
};

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    ASSERT_TRUE(out.good()) << path;
}

bool Exists(const std::string& path)
{
    struct stat info { };
    return ::lstat(path.c_str(), &info) == 0;
}

// Runs the program with `arguments` handed over byte for byte, with no display in its
// environment, its output going to `out_path` (a file of the test's own when empty).
Ran RunProgram(const std::vector<std::string>& arguments, const std::string& out_path = {})
{
    QTemporaryDir capture;
    const std::string out_file
        = out_path.empty() ? capture.filePath(QStringLiteral("out")).toStdString() : out_path;
    const std::string err_file = capture.filePath(QStringLiteral("err")).toStdString();

    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry) {
        const std::string_view variable(*entry);
        if (!variable.starts_with("DISPLAY=") && !variable.starts_with("WAYLAND_DISPLAY=")
            && !variable.starts_with("QT_QPA_PLATFORM="))
            environment.emplace_back(variable);
    }
    std::vector<char*> envp;
    for (std::string& variable : environment)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    std::vector<std::string> words { Program };
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(
        &actions, STDOUT_FILENO, out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(
        &actions, STDERR_FILENO, err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, Program, &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    Ran ran;
    if (spawned != 0) {
        ran.err = std::string("cannot start the program: ") + std::strerror(spawned);
        return ran;
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) { }
    ran.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    if (out_path.empty())
        ran.out = ReadFile(out_file);
    ran.err = ReadFile(err_file);
    return ran;
}

std::string Joined(const std::vector<std::string>& words)
{
    std::string text;
    for (const std::string& word : words)
        text += (text.empty() ? "" : " ") + word;
    return text;
}

// A row of an import file for the draw after the built-in history's last.
std::string NextDrawRow() { return DrawDateText(int(StoredArchive().size())) + ",6,7,8,9,10\n"; }

} // namespace

// Each case: the arguments, the exit code, a part of the first line of standard error, and
// whether the usage follows that line.
TEST(CommandLineGrammar, UsageErrorsExitTwoWithTheUsageAndDataErrorsOneWithOneLine)
{
    QTemporaryDir folder;
    // A damaged history: a malformed option must be refused before the file is read.
    const std::string damaged = folder.filePath(QStringLiteral("damaged.csv")).toStdString();
    WriteFile(damaged, "draw,date,n1,n2,n3,n4,n5\n1,1993-11-05,1,2,3\n");
    const struct {
        const char* name;
        std::vector<std::string> arguments;
        int exit_code;
        const char* message;
        bool usage;
    } cases[] = {
        { "unknown option", { "--bogus" }, 2, "unknown option --bogus", true },
        { "unknown short option", { "-x" }, 2, "unknown option -x", true },
        { "data without a value", { "--data" }, 2, "--data needs a value (FILE)", true },
        { "screenshots without a value", { "--screenshots" }, 2, "--screenshots needs a value",
            true },
        { "version with a value", { "--version=1" }, 2, "--version takes no value", true },
        { "stray argument", { "--data", "x.csv", "extra" }, 2, "unexpected argument \"extra\"",
            true },
        { "subcommand after an option", { "--data", "x.csv", "report" }, 2,
            "a subcommand comes first", true },
        { "mistyped subcommand", { "reprot" }, 2,
            "unknown subcommand 'reprot'; did you mean 'report'? The subcommands are report, "
            "backtest, import, export.",
            true },
        { "swapped letters", { "exprot", "--format", "json" }, 2, "did you mean 'export'?", true },
        { "nothing like a subcommand", { "draws.csv" }, 2,
            "unknown subcommand 'draws.csv'; the subcommands are report, backtest, import, "
            "export.",
            true },
        { "no such day", { "report", "--as-of", "1997-02-30" }, 2,
            "report: --as-of 1997-02-30 is not a date of the calendar", true },
        { "no such month", { "report", "--as-of", "9999-99-99" }, 2, "is not a date of the", true },
        { "not a leap year", { "backtest", "--to", "1900-02-29" }, 2, "is not a date of the",
            true },
        { "not a draw", { "backtest", "--from", "abc" }, 2,
            "backtest: --from abc is neither a draw number nor a date YYYY-MM-DD", true },
        { "draw zero", { "report", "--as-of", "0" }, 2, "is not a whole number from 1", true },
        { "malformed before the history is read",
            { "report", "--as-of", "1997-13-01", "--data", damaged }, 2,
            "is not a date of the calendar", true },
        { "leap day past the history", { "report", "--as-of", "2000-02-29" }, 1,
            "report: --as-of 2000-02-29: the history ends with draw 706", false },
        { "last day of the calendar", { "report", "--as-of", "9999-12-31" }, 1,
            "the history ends with draw 706", false },
        { "well formed before the history", { "backtest", "--to", "1993-01-01" }, 1,
            "the history begins with draw 1 on 1993-11-05", false },
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        const Ran ran = RunProgram(test.arguments);
        EXPECT_EQ(ran.exit_code, test.exit_code) << ran.err;
        EXPECT_TRUE(ran.out.empty()) << ran.out;
        const std::vector<std::string> lines = Lines(ran.err);
        ASSERT_FALSE(lines.empty());
        EXPECT_TRUE(lines[0].starts_with(Prefix)) << lines[0];
        EXPECT_NE(lines[0].find(test.message), std::string::npos) << lines[0];
        if (test.usage) {
            ASSERT_GE(lines.size(), 2u);
            EXPECT_TRUE(lines[1].starts_with("usage: quorvane-lottery-analyzer ")) << lines[1];
            EXPECT_NE(lines.back().find("--help for more"), std::string::npos) << ran.err;
        } else {
            EXPECT_EQ(lines.size(), 1u) << ran.err;
        }
    }
}

TEST(CommandLineGrammar, HelpAndVersionNeedNoDisplay)
{
    for (const std::vector<std::string>& arguments :
        { std::vector<std::string> { "--help" }, { "-h" }, { "--data", "x.csv", "--help" } }) {
        SCOPED_TRACE(Joined(arguments));
        const Ran help = RunProgram(arguments);
        EXPECT_EQ(help.exit_code, 0) << help.err;
        EXPECT_TRUE(help.err.empty()) << help.err;
        EXPECT_TRUE(help.out.starts_with("usage: quorvane-lottery-analyzer [--data FILE]"))
            << help.out;
        EXPECT_NE(help.out.find("\n  --screenshots FOLDER\n"), std::string::npos) << help.out;
    }
    const Ran version = RunProgram({ "--version" });
    EXPECT_EQ(version.exit_code, 0) << version.err;
    EXPECT_EQ(version.out, "quorvane-lottery-analyzer " QV_VERSION "\n");
}

// Every help text, the program's and each subcommand's: no line wider than a terminal, the
// usage naming the program rather than the path it was started by, the defaults the program
// really uses, and --data read-only everywhere but import.
TEST(CommandLineGrammar, EveryHelpFitsEightyColumnsAndTellsTheRealDefaults)
{
    const struct {
        const char* subcommand;
        const char* data_help;
    } helps[] = {
        { "", "read and write the history in FILE" },
        { "report", "read the history in FILE" },
        { "backtest", "read the history in FILE" },
        { "import", "read and write the history in FILE" },
        { "export", "read the history in FILE" },
    };
    for (const auto& help : helps) {
        SCOPED_TRACE(help.subcommand);
        std::vector<std::string> arguments { "--help" };
        if (*help.subcommand)
            arguments.insert(arguments.begin(), help.subcommand);
        const Ran ran = RunProgram(arguments);
        ASSERT_EQ(ran.exit_code, 0) << ran.err;
        const std::vector<std::string> lines = Lines(ran.out);
        ASSERT_GT(lines.size(), 3u);
        for (const std::string& line : lines)
            EXPECT_LE(line.size(), TerminalWidth) << line;
        EXPECT_TRUE(lines[0].starts_with(
            std::string("usage: quorvane-lottery-analyzer ") + help.subcommand))
            << lines[0];
        EXPECT_EQ(ran.out.find(Program), std::string::npos) << "the usage shows the path";
        const std::size_t data = ran.out.find("  --data FILE\n");
        ASSERT_NE(data, std::string::npos) << ran.out;
        EXPECT_EQ(ran.out.find(help.data_help, data), data + 20) << ran.out;
        // Each option's help under its name, none left empty.
        for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
            if (lines[i].starts_with("  --")) {
                EXPECT_TRUE(lines[i + 1].starts_with("      ") && lines[i + 1].size() > 6)
                    << lines[i];
            }
        }
    }
    // The report's help with its wrapped lines joined again.
    std::string report;
    for (const std::string& line : Lines(RunProgram({ "report", "--help" }).out))
        report += " " + line.substr(std::min(line.find_first_not_of(' '), line.size()));
    const ReportOptions defaults;
    EXPECT_NE(report.find("(default " + std::to_string(defaults.sims) + ")"), std::string::npos)
        << report;
    EXPECT_NE(report.find("(default " + std::to_string(DefaultSeed) + ":"), std::string::npos)
        << report;
}

// What each subcommand writes, into the full device: the run fails with one line naming the
// output and the system's reason, whatever the size of the output.
TEST(CommandLineWrites, OutputIntoAFullDeviceIsAnErrorOfOneLine)
{
    ASSERT_TRUE(Exists("/dev/full"));
    QTemporaryDir folder;
    const std::string data = folder.filePath(QStringLiteral("draws.csv")).toStdString();
    const std::string import_file = folder.filePath(QStringLiteral("new.csv")).toStdString();
    WriteFile(import_file, NextDrawRow());
    const struct {
        std::vector<std::string> arguments;
        const char* message;
    } cases[] = {
        { { "export" }, "export: cannot write the export: " },
        { { "export", "--format", "json" }, "export: cannot write the export: " },
        { { "report", "--sims", "20", "--format", "csv" }, "report: cannot write the report: " },
        { { "backtest", "--strategies", "random" }, "backtest: cannot write the backtest: " },
        { { "import", import_file, "--data", data },
            "import: cannot write the import's messages: " },
        { { "--help" }, "cannot write the help: " },
        { { "--version" }, "cannot write the version: " },
        { { "export", "--help" }, "cannot write the help: " },
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(Joined(test.arguments));
        const Ran ran = RunProgram(test.arguments, "/dev/full");
        EXPECT_EQ(ran.exit_code, 1);
        EXPECT_EQ(ran.err, std::string(Prefix) + test.message + std::strerror(ENOSPC) + "\n");
    }
}

// A file system of a few KiB: the export of the built-in history (about 24 KB) runs out of room
// part of the way through and must not end as if it had succeeded. Mounting needs root.
TEST(CommandLineWrites, AnExportOntoASmallFileSystemThatFillsUpFails)
{
    QTemporaryDir mount_point;
    const std::string point = mount_point.path().toStdString();
    if (::mount("tmpfs", point.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=8k") != 0)
        GTEST_SKIP() << "cannot mount a small tmpfs here (" << std::strerror(errno)
                     << "); the full device case covers the checks";
    const std::string target = point + "/backup.csv";
    const Ran ran = RunProgram({ "export" }, target);
    const std::string written = ReadFile(target);
    ::umount2(point.c_str(), MNT_DETACH);
    EXPECT_EQ(ran.exit_code, 1);
    EXPECT_EQ(ran.err,
        std::string(Prefix) + "export: cannot write the export: " + std::strerror(ENOSPC) + "\n");
    EXPECT_LT(written.size(), FormatHistoryFile(StoredArchive()).size()) << "the export fit";
}

// Names that are bytes: an import file whose name is not valid UTF-8 is the file read; a history
// file of such a name is refused before anything is read or written (no other file is made in
// its place); a UTF-8 name beyond ASCII is read and written as it is.
TEST(CommandLineNames, FileNamesAreTheSystemsBytes)
{
    QTemporaryDir folder;
    const std::string base = folder.path().toStdString() + "/";
    const std::string history = FormatHistoryFile(StoredArchive());

    const std::string data = base + "draws.csv";
    WriteFile(data, history);
    const std::string import_file = base + "new\xff.csv";
    WriteFile(import_file, NextDrawRow());
    const Ran imported = RunProgram({ "import", import_file, "--data", data });
    EXPECT_EQ(imported.exit_code, 0) << imported.err;
    EXPECT_NE(ReadFile(data), history) << "the draw was not added";

    const Ran missing = RunProgram({ "import", base + "gone\xfe.csv", "--data", data });
    EXPECT_EQ(missing.exit_code, 1);
    EXPECT_NE(missing.err.find("cannot read " + base + "gone\xfe.csv: "), std::string::npos)
        << missing.err;

    const std::string byte_named = base + "hist\xff.csv";
    WriteFile(byte_named, history);
    for (const std::vector<std::string>& arguments :
        { std::vector<std::string> { "export", "--data", byte_named },
            { "import", import_file, "--data", byte_named }, { "--data", byte_named },
            { "--screenshots", base + "shots\xff" } }) {
        SCOPED_TRACE(arguments.front());
        const Ran refused = RunProgram(arguments);
        EXPECT_EQ(refused.exit_code, 2);
        EXPECT_NE(refused.err.find("the name is not valid UTF-8"), std::string::npos)
            << refused.err;
        EXPECT_EQ(ReadFile(byte_named), history);
        EXPECT_FALSE(Exists(base + "hist\xef\xbf\xbd.csv")) << "another file was made";
        EXPECT_FALSE(Exists(base + "shots\xef\xbf\xbd"));
    }

    const std::string accented = base + "hist\xc3\xafre.csv";
    WriteFile(accented, history);
    const Ran exported = RunProgram({ "export", "--data", accented });
    EXPECT_EQ(exported.exit_code, 0) << exported.err;
    EXPECT_EQ(exported.out, history);
    const Ran added = RunProgram({ "import", import_file, "--data", accented });
    EXPECT_EQ(added.exit_code, 0) << added.err;
    EXPECT_EQ(ReadFile(accented), ReadFile(data));
}

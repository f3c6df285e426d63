// The program's options and the subcommands' tables (their options and help), reading a command
// line into one of them, and running a subcommand to its exit code.
#include "cli/command_line.h"

#include "cli/arguments.h"
#include "cli/history_source.h"
#include "cli/text_wrap.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <exception>
#include <vector>

namespace {

constexpr std::string_view ProgramName = "quorvane-lottery-analyzer";
// How far an option's help is indented under its name.
constexpr std::size_t HelpIndent = 6;
// How far the subcommands' summaries are indented in the program's help.
constexpr std::size_t SummaryIndent = 12;
// A mistyped subcommand at most this many edits away from a real one is offered in its place.
constexpr std::size_t MaxSuggestionEdits = 2;

constexpr std::string_view ScreenshotsOption = "screenshots";
constexpr std::string_view VersionOption = "version";

constexpr OutputFormat ReportFormats[]
    = { OutputFormat::Text, OutputFormat::Csv, OutputFormat::Json };
constexpr OutputFormat ExportFormats[] = { OutputFormat::Csv, OutputFormat::Json };

std::string Joined(std::span<const std::string> words, std::string_view separator)
{
    std::string text;
    for (const std::string& word : words)
        text += (text.empty() ? "" : std::string(separator)) + word;
    return text;
}

std::string Capitalised(std::string_view text)
{
    std::string capital(text);
    if (!capital.empty())
        capital.front() = char(std::toupper(static_cast<unsigned char>(capital.front())));
    return capital;
}

std::string FormatNames(std::span<const OutputFormat> formats)
{
    std::vector<std::string> names;
    for (const OutputFormat format : formats)
        names.emplace_back(FormatName(format));
    return Joined(names, "|");
}

std::string StrategyNames()
{
    std::vector<std::string> names;
    for (const Strategy strategy : AllStrategies)
        names.emplace_back(StrategyName(strategy));
    return Joined(names, ",");
}

// The help of --data: the subcommands that only read the history say so.
enum class DataUse { Read, ReadAndWrite };

OptionEntry DataOptionEntry(DataUse use)
{
    const std::string_view verb
        = use == DataUse::Read ? "read the history in" : "read and write the history in";
    const std::string_view missing = use == DataUse::Read
        ? "; when neither exists, the built-in history"
        : "; when it does not exist yet, import starts from the built-in history";
    return { DataOption, "FILE",
        std::string(verb)
            + " FILE instead of the windows' own file (draws.csv in the user's data "
              "folder)"
            + std::string(missing) };
}

OptionEntry SeedOptionEntry()
{
    return { SeedOption, "S",
        "the seed of the simulations and the random picks (default " + std::to_string(DefaultSeed)
            + ": the same history always gives the same output)" };
}

OptionEntry FormatOptionEntry(std::span<const OutputFormat> formats, std::string_view help)
{
    return { FormatOption, FormatNames(formats), std::string(help) };
}

std::vector<OptionEntry> ReportOptionTable()
{
    const ReportOptions defaults;
    return {
        { "span", "312|182|91|28|14|all",
            "the latest draws counted (default " + std::string(SpanName(defaults.span)) + ")" },
        { "as-of", "DRAW|YYYY-MM-DD",
            "stand at this draw, given by its number or date (default the latest)" },
        { "sims", "N",
            "simulated random histories behind each p-value, 1 to " + std::to_string(MaxSims)
                + " (default " + std::to_string(defaults.sims) + ")" },
        SeedOptionEntry(),
        FormatOptionEntry(ReportFormats,
            "aligned tables (default), one CSV table per statistic, or one JSON document"),
        DataOptionEntry(DataUse::Read),
    };
}

std::vector<OptionEntry> BacktestOptionTable()
{
    return {
        { "from", "DRAW|YYYY-MM-DD",
            "the first draw played, 2 or later (default the " + std::to_string(StrategyWindow + 1)
                + "th, or the 2nd)" },
        { "to", "DRAW|YYYY-MM-DD", "the last draw played (default the latest)" },
        { "strategies", "LIST",
            "comma list of " + StrategyNames() + " (default all "
                + std::to_string(std::size(AllStrategies)) + ")" },
        { "prizes", "3=A,4=B,5=C", "the prize for each number of matches (default none)" },
        { "cost", "X", "the price of one play (default 0)" },
        SeedOptionEntry(),
        FormatOptionEntry(
            ReportFormats, "aligned tables (default), CSV tables, or one JSON document"),
        DataOptionEntry(DataUse::Read),
    };
}

constexpr std::string_view DateFormatOption = "date-format";
constexpr std::string_view SeparatorOption = "separator";
constexpr std::string_view CorrectOption = "correct";
constexpr std::string_view DryRunOption = "dry-run";

std::vector<OptionEntry> ImportOptionTable()
{
    return {
        { DateFormatOption, "iso|dmy|mdy",
            "how the file writes its dates: 2024-05-01, 01/05/2024 or 05/01/2024 (default iso; "
            "other dates are refused with the format they look like)" },
        { SeparatorOption, ",|;|tab",
            "what separates the fields (default the one the first line holds most often)" },
        { CorrectOption, "",
            "let a row change one of the latest " + std::to_string(RingSize) + " stored draws" },
        { DryRunOption, "",
            "list each draw the import would add, change or leave, and write nothing" },
        DataOptionEntry(DataUse::ReadAndWrite),
    };
}

std::vector<OptionEntry> ExportOptionTable()
{
    return {
        FormatOptionEntry(ExportFormats, "the history file's own CSV (default) or JSON"),
        DataOptionEntry(DataUse::Read),
    };
}

std::vector<OptionEntry> WindowsOptionTable()
{
    return {
        { DataOption, "FILE",
            "read and write the history in FILE instead of draws.csv in the user's data folder" },
        { ScreenshotsOption, "FOLDER",
            "open every window offscreen, write each one as FOLDER/NAME.png, and end" },
        { VersionOption, "", "show the program's version" },
    };
}

OutputFormat FormatOf(const ParsedArguments& arguments, std::span<const OutputFormat> allowed)
{
    const std::optional<std::string> format = arguments.Value(FormatOption);
    return format ? ParseFormat(*format, allowed) : allowed.front();
}

std::uint64_t SeedOf(const ParsedArguments& arguments)
{
    const std::optional<std::string> seed = arguments.Value(SeedOption);
    return seed ? ParseSeed(*seed) : DefaultSeed;
}

DataFile DataFileOf(const ParsedArguments& arguments)
{
    const std::optional<std::string> data = arguments.Value(DataOption);
    return data ? DataFile(DataFileName(*data)) : std::nullopt;
}

std::optional<DrawArgument> DrawOf(const ParsedArguments& arguments, std::string_view option)
{
    const std::optional<std::string> draw = arguments.Value(option);
    return draw ? std::optional(ParseDraw(option, *draw)) : std::nullopt;
}

SubcommandOptions ReadReport(const ParsedArguments& arguments)
{
    ReportCommand command;
    command.format = FormatOf(arguments, ReportFormats);
    command.options.seed = SeedOf(arguments);
    if (const std::optional<std::string> span = arguments.Value("span"))
        command.options.span = ParseSpan(*span);
    if (const std::optional<std::string> sims = arguments.Value("sims"))
        command.options.sims = int(ParseWholeNumber("sims", *sims, 1, MaxSims));
    command.as_of = DrawOf(arguments, "as-of");
    command.data_file = DataFileOf(arguments);
    return command;
}

SubcommandOptions ReadBacktest(const ParsedArguments& arguments)
{
    BacktestCommand command;
    command.format = FormatOf(arguments, ReportFormats);
    command.options.seed = SeedOf(arguments);
    if (const std::optional<std::string> strategies = arguments.Value("strategies"))
        command.options.strategies = ParseStrategies(*strategies);
    if (const std::optional<std::string> prizes = arguments.Value("prizes"))
        command.options.prizes = ParsePrizes(*prizes);
    if (const std::optional<std::string> cost = arguments.Value("cost"))
        command.options.cost = ParseAmount("cost", *cost);
    command.from = DrawOf(arguments, "from");
    command.to = DrawOf(arguments, "to");
    command.data_file = DataFileOf(arguments);
    return command;
}

SubcommandOptions ReadImport(const ParsedArguments& arguments)
{
    ImportCommand command;
    if (arguments.positional.size() != 1)
        throw UsageError("import needs the name of the file to import");
    command.import_file = arguments.positional.front();
    if (const std::optional<std::string> format = arguments.Value(DateFormatOption)) {
        const std::optional<DateFormat> named = DateFormatNamed(*format);
        if (!named)
            throw UsageError("--date-format \"" + *format + "\" is not one of iso, dmy, mdy");
        command.options.date_format = *named;
    }
    if (const std::optional<std::string> separator = arguments.Value(SeparatorOption)) {
        const std::optional<Separator> named = SeparatorNamed(*separator);
        if (!named)
            throw UsageError("--separator \"" + *separator + "\" is not one of , ; tab");
        command.options.separator = *named;
    }
    command.options.corrections
        = arguments.Has(CorrectOption) ? Corrections::Allowed : Corrections::Refused;
    command.dry_run = arguments.Has(DryRunOption);
    command.data_file = DataFileOf(arguments);
    return command;
}

SubcommandOptions ReadExport(const ParsedArguments& arguments)
{
    ExportCommand command;
    command.format = FormatOf(arguments, ExportFormats);
    command.data_file = DataFileOf(arguments);
    return command;
}

struct Subcommand {
    std::string_view name;
    std::string_view operand; // the argument that is not an option, "" for none
    std::string_view summary;
    std::string_view output; // what it writes, for a message when that fails
    std::vector<OptionEntry> (*options)();
    SubcommandOptions (*read)(const ParsedArguments&);
};

const Subcommand Subcommands[] = {
    { "report", "", "each statistic of the history with its p-value and what it means",
        "the report", ReportOptionTable, ReadReport },
    { "backtest", "",
        "play each picking strategy on past draws and hold its matches against chance",
        "the backtest", BacktestOptionTable, ReadBacktest },
    { "import", "FILE", "add the draws of a CSV file to the history, all of them or none",
        "the import's messages", ImportOptionTable, ReadImport },
    { "export", "", "print the history as the history file holds it, or as JSON", "the export",
        ExportOptionTable, ReadExport },
};

const Subcommand* FindSubcommand(std::string_view name)
{
    for (const Subcommand& subcommand : Subcommands) {
        if (subcommand.name == name)
            return &subcommand;
    }
    return nullptr;
}

// The edits (a letter put in, taken out, changed, or two neighbours swapped) that make `a` into
// `b`.
std::size_t EditDistance(std::string_view a, std::string_view b)
{
    std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
    for (std::size_t i = 0; i <= a.size(); ++i)
        d[i][0] = i;
    for (std::size_t j = 0; j <= b.size(); ++j)
        d[0][j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t change = a[i - 1] == b[j - 1] ? 0 : 1;
            d[i][j] = std::min({ d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + change });
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    }
    return d[a.size()][b.size()];
}

std::string SubcommandNames()
{
    std::vector<std::string> names;
    for (const Subcommand& subcommand : Subcommands)
        names.emplace_back(subcommand.name);
    return Joined(names, ", ");
}

std::string OptionUsage(const OptionEntry& option)
{
    std::string text = "[--" + std::string(option.name);
    if (!option.value.empty())
        text += " " + option.value;
    return text + "]";
}

std::string UsageLine(const Subcommand& subcommand)
{
    std::vector<std::string> groups;
    if (!subcommand.operand.empty())
        groups.emplace_back(subcommand.operand);
    for (const OptionEntry& option : subcommand.options())
        groups.push_back(OptionUsage(option));
    const std::string first
        = "usage: " + std::string(ProgramName) + " " + std::string(subcommand.name);
    return Wrapped(first, groups, first.size() + 1);
}

std::string ProgramUsage()
{
    std::vector<std::string> groups;
    for (const OptionEntry& option : WindowsOptionTable())
        groups.push_back(OptionUsage(option));
    const std::string first = "usage: " + std::string(ProgramName);
    return Wrapped(first, groups, first.size() + 1) + "   or: " + std::string(ProgramName)
        + " SUBCOMMAND [OPTION...]\n";
}

std::string OptionsHelp(std::span<const OptionEntry> options)
{
    std::string text;
    for (const OptionEntry& option : options) {
        std::string name = "  --" + std::string(option.name);
        if (!option.value.empty())
            name.append(" ").append(option.value);
        text += name + "\n" + WrappedText(std::string(HelpIndent, ' '), option.help, HelpIndent);
    }
    return text + "  --help\n" + std::string(HelpIndent, ' ') + "show this help\n";
}

std::string ExitCodesHelp()
{
    return "\n"
        + WrappedText("Exit codes: ",
            std::to_string(SuccessExitCode) + " done, " + std::to_string(DataExitCode)
                + " the data cannot be used or the output cannot be written, "
                + std::to_string(UsageExitCode) + " the command line is wrong.",
            0);
}

std::string Help(const Subcommand& subcommand)
{
    return UsageLine(subcommand) + "\n" + WrappedText("", Capitalised(subcommand.summary) + ".", 0)
        + "\n" + OptionsHelp(subcommand.options()) + ExitCodesHelp();
}

std::string ProgramHelp()
{
    const std::size_t numbers = Draw {}.size();
    std::string text = ProgramUsage() + "\n"
        + WrappedText("",
            "Analyzer of the draw history of a lotto game of " + std::to_string(numbers)
                + " numbers out of " + std::to_string(HighestNumber)
                + ". Without a subcommand it opens its windows.",
            0)
        + "\nOptions:\n" + OptionsHelp(WindowsOptionTable())
        + "\nSubcommands, which open no window:\n";
    for (const Subcommand& subcommand : Subcommands) {
        std::string first = "  " + std::string(subcommand.name);
        first.resize(SummaryIndent, ' ');
        text += WrappedText(first, subcommand.summary, SummaryIndent);
    }
    text += WrappedText(
        "", "Run " + std::string(ProgramName) + " SUBCOMMAND --help for its options.", 0);
    return text + ExitCodesHelp();
}

Answer UsageAnswer(const std::string& message, const std::string& usage, const std::string& more)
{
    return { std::string(MessagePrefix) + message + "\n" + usage + "Run " + std::string(ProgramName)
            + more + " --help for more.\n",
        UsageExitCode };
}

Answer UnknownSubcommand(std::string_view word)
{
    std::string message = "unknown subcommand '" + std::string(word) + "'; ";
    const Subcommand* nearest = nullptr;
    std::size_t fewest = MaxSuggestionEdits + 1;
    for (const Subcommand& subcommand : Subcommands) {
        const std::size_t edits = EditDistance(word, subcommand.name);
        if (edits < fewest) {
            fewest = edits;
            nearest = &subcommand;
        }
    }
    if (nearest)
        message += "did you mean '" + std::string(nearest->name) + "'? The subcommands are "
            + SubcommandNames() + ".";
    else
        message += "the subcommands are " + SubcommandNames() + ".";
    return UsageAnswer(message, ProgramUsage(), "");
}

// The files the windows are given. A name that cannot be used is told in one line: the usage
// would not help.
Invocation ReadWindowsFiles(const ParsedArguments& parsed)
{
    try {
        WindowsOptions options;
        if (const std::optional<std::string> data = parsed.Value(DataOption))
            options.data_file = DataFileName(*data);
        if (const std::optional<std::string> folder = parsed.Value(ScreenshotsOption))
            options.screenshots = SystemFileName(ScreenshotsOption, *folder);
        return options;
    } catch (const UsageError& error) {
        return Answer { std::string(MessagePrefix) + error.what() + "\n", UsageExitCode };
    }
}

Invocation ReadWindowsOptions(std::span<const std::string> arguments, std::string_view version)
{
    try {
        const std::vector<OptionEntry> table = WindowsOptionTable();
        const ParsedArguments parsed = ParseArguments(arguments, table, 0);
        if (parsed.help)
            return Answer { ProgramHelp(), SuccessExitCode };
        if (parsed.Has(VersionOption))
            return Answer { std::string(ProgramName) + " " + std::string(version) + "\n",
                SuccessExitCode, "the version" };
        return ReadWindowsFiles(parsed);
    } catch (const UsageError& error) {
        std::string message = error.what();
        // A subcommand placed after an option.
        for (const std::string& argument : arguments) {
            if (FindSubcommand(argument))
                message += " (a subcommand comes first, before any option)";
        }
        return UsageAnswer(message, ProgramUsage(), "");
    }
}

std::variant<SubcommandRun, Answer> ReadSubcommand(
    const Subcommand& subcommand, std::span<const std::string> arguments)
{
    try {
        const std::vector<OptionEntry> table = subcommand.options();
        const ParsedArguments parsed
            = ParseArguments(arguments, table, subcommand.operand.empty() ? 0 : 1);
        if (parsed.help)
            return Answer { Help(subcommand), SuccessExitCode };
        return SubcommandRun { subcommand.name, subcommand.read(parsed) };
    } catch (const UsageError& error) {
        return UsageAnswer(std::string(subcommand.name) + ": " + error.what(),
            UsageLine(subcommand), " " + std::string(subcommand.name));
    }
}

// Writes a message when the output has already failed or the program is about to end: a
// failure here has nowhere left to be told.
void Say(std::FILE* file, std::string_view text)
{
    std::fwrite(text.data(), 1, text.size(), file);
    std::fflush(file);
}

// The output's last step: closed when the subcommand owns it, else flushed.
void Finish(const CommandIo& io)
{
    if (!io.close_out) {
        Flush(io.out);
        return;
    }
    std::FILE* out = io.out;
    if (std::fclose(out) != 0)
        throw OutputError { errno };
}

void OutputFailed(const CommandIo& io, std::string_view prefix, std::string_view what, int error)
{
    Say(io.err,
        std::string(MessagePrefix) + std::string(prefix) + "cannot write " + std::string(what)
            + ": " + std::strerror(error) + "\n");
}

} // namespace

Invocation ReadCommandLine(std::span<const std::string> arguments, std::string_view version)
{
    if (arguments.empty() || arguments.front().starts_with("-"))
        return ReadWindowsOptions(arguments, version);
    const Subcommand* subcommand = FindSubcommand(arguments.front());
    if (!subcommand)
        return UnknownSubcommand(arguments.front());
    return std::visit([](auto&& read) -> Invocation { return read; },
        ReadSubcommand(*subcommand, arguments.subspan(1)));
}

int GiveAnswer(const Answer& answer, const CommandIo& io)
{
    if (answer.exit_code != SuccessExitCode) {
        Say(io.err, answer.text);
        return answer.exit_code;
    }
    try {
        Write(io.out, answer.text);
        Finish(io);
        return answer.exit_code;
    } catch (const OutputError& error) {
        OutputFailed(io, "", answer.output, error.error);
        return DataExitCode;
    }
}

int RunSubcommand(const SubcommandRun& run, const CommandIo& io, const ImportReader& import_reader)
{
    const Subcommand& subcommand = *FindSubcommand(run.name);
    const std::string prefix = std::string(run.name) + ": ";
    try {
        if (const auto* report = std::get_if<ReportCommand>(&run.options))
            RunReport(*report, io);
        else if (const auto* backtest = std::get_if<BacktestCommand>(&run.options))
            RunBacktestCommand(*backtest, io);
        else if (const auto* import = std::get_if<ImportCommand>(&run.options))
            RunImport(*import, io, import_reader);
        else
            RunExport(std::get<ExportCommand>(run.options), io);
        Finish(io);
        return SuccessExitCode;
    } catch (const UsageError& error) {
        Say(io.err,
            UsageAnswer(prefix + error.what(), UsageLine(subcommand), " " + std::string(run.name))
                .text);
        return UsageExitCode;
    } catch (const DataError& error) {
        Say(io.err, std::string(MessagePrefix) + prefix + error.what() + "\n");
        return DataExitCode;
    } catch (const OutputError& error) {
        OutputFailed(io, prefix, subcommand.output, error.error);
        return DataExitCode;
    } catch (const std::bad_alloc&) {
        Say(io.err, std::string(MessagePrefix) + prefix + "out of memory\n");
        return DataExitCode;
    }
}

int RunSubcommand(std::string_view name, std::span<const std::string> arguments,
    const CommandIo& io, const ImportReader& import_reader)
{
    std::vector<std::string> line { std::string(name) };
    line.insert(line.end(), arguments.begin(), arguments.end());
    const Invocation invocation = ReadCommandLine(line, "");
    if (const auto* run = std::get_if<SubcommandRun>(&invocation))
        return RunSubcommand(*run, io, import_reader);
    if (const auto* answer = std::get_if<Answer>(&invocation))
        return GiveAnswer(*answer, io);
    Say(io.err, std::string(MessagePrefix) + "unknown subcommand " + std::string(name) + "\n");
    return UsageExitCode;
}

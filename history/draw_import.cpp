// Reading an import file into rows and checking every row against the stored draws and the draw
// schedule, collecting a fault for each bad line.
#include "history/draw_import.h"

#include "history/csv_text.h"
#include "history/draw_schedule.h"
#include "history/history_file.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <iterator>
#include <unordered_map>

namespace {

constexpr std::size_t NumbersInDraw = std::tuple_size_v<Draw>;
constexpr std::size_t DatedFieldCount = 1 + NumbersInDraw; // date, n1..n5
constexpr std::size_t OwnFieldCount = 2 + NumbersInDraw; // draw, date, n1..n5
constexpr std::size_t YearDigits = 4;
constexpr std::size_t MaxDayDigits = 2; // for the day and the month alike
constexpr int MonthsInYear = 12;
constexpr int LongestMonth = 31;

struct DateFormatRule {
    DateFormat format;
    std::string_view name; // on the command line
    std::string_view written; // in messages
    std::string_view separators;
};

constexpr DateFormatRule DateFormatRules[] = {
    { DateFormat::Iso, "iso", "YYYY-MM-DD", "-" },
    { DateFormat::Dmy, "dmy", "DD/MM/YYYY", "/-." },
    { DateFormat::Mdy, "mdy", "MM/DD/YYYY", "/-." },
};

const DateFormatRule& RuleOf(DateFormat format)
{
    return *std::find_if(std::begin(DateFormatRules), std::end(DateFormatRules),
        [format](const DateFormatRule& rule) { return rule.format == format; });
}

// A whole number of min_digits..max_digits ASCII digits, or nothing.
std::optional<int> Digits(std::string_view text, std::size_t min_digits, std::size_t max_digits)
{
    if (text.size() < min_digits || text.size() > max_digits)
        return std::nullopt;
    return WholeNumber(text);
}

// The date of a field in the given format, or nothing when the field is not one.
std::optional<CalendarDate> ParseDate(std::string_view field, DateFormat format)
{
    const DateFormatRule& rule = RuleOf(format);
    const std::size_t first = field.find_first_of(rule.separators);
    if (first == std::string_view::npos)
        return std::nullopt;
    const std::size_t second = field.find(field[first], first + 1);
    if (second == std::string_view::npos)
        return std::nullopt;
    const std::string_view parts[] = { field.substr(0, first),
        field.substr(first + 1, second - first - 1), field.substr(second + 1) };
    std::optional<int> year, month, day;
    switch (format) {
    case DateFormat::Iso:
        year = Digits(parts[0], YearDigits, YearDigits);
        month = Digits(parts[1], 1, MaxDayDigits);
        day = Digits(parts[2], 1, MaxDayDigits);
        break;
    case DateFormat::Dmy:
        day = Digits(parts[0], 1, MaxDayDigits);
        month = Digits(parts[1], 1, MaxDayDigits);
        year = Digits(parts[2], YearDigits, YearDigits);
        break;
    case DateFormat::Mdy:
        month = Digits(parts[0], 1, MaxDayDigits);
        day = Digits(parts[1], 1, MaxDayDigits);
        year = Digits(parts[2], YearDigits, YearDigits);
        break;
    }
    if (!year || !month || !day || *month < 1 || *month > MonthsInYear || *day < 1
        || *day > LongestMonth)
        return std::nullopt;
    return CalendarDate { *year, *month, *day };
}

bool HasDigit(std::string_view text)
{
    return std::any_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A line of names above dated rows: nothing in it could be a date or a number of a draw.
bool IsNamesLine(const std::vector<std::string>& fields)
{
    return !HasDigit(fields.front())
        && std::none_of(fields.begin(), fields.end(),
            [](const std::string& field) { return WholeNumber(field).has_value(); });
}

enum class DrawColumn { Absent, Present };

// The row of one line's fields, or why they are not one.
std::variant<ImportRow, std::string> ParseRow(
    const std::vector<std::string>& fields, DrawColumn draw_column, DateFormat format)
{
    const bool has_draw = draw_column == DrawColumn::Present;
    const std::size_t expected = has_draw ? OwnFieldCount : DatedFieldCount;
    if (fields.size() != expected)
        return "the line has " + std::to_string(fields.size()) + " fields instead of "
            + std::to_string(expected)
            + (has_draw ? " (draw, date and five numbers)" : " (a date and five numbers)");

    ImportRow row;
    std::size_t at = 0;
    if (has_draw) {
        const std::optional<int> draw = WholeNumber(fields[at]);
        if (!draw)
            return "the draw column " + QuotedField(fields[at]) + " is not a whole number";
        row.draw = *draw;
        ++at;
    }
    const std::optional<CalendarDate> date = ParseDate(fields[at], format);
    if (!date)
        return "the date " + QuotedField(fields[at]) + " is not a date written "
            + std::string(RuleOf(format).written);
    row.date = *date;
    ++at;
    for (std::size_t j = 0; j < NumbersInDraw; ++j, ++at) {
        const auto number_name = [j] { return "number " + std::to_string(j + 1); };
        const std::optional<int> value = WholeNumber(fields[at]);
        if (!value)
            return number_name() + " " + QuotedField(fields[at]) + " is not a whole number";
        if (*value < LowestNumber || *value > HighestNumber)
            return number_name() + " is " + std::to_string(*value) + ", outside "
                + std::to_string(LowestNumber) + ".." + std::to_string(HighestNumber);
        row.numbers[j] = std::uint8_t(*value);
    }
    return row;
}

std::string DateText(const CalendarDate& date)
{
    std::array<char, 16> text {};
    std::snprintf(text.data(), text.size(), "%04d-%02d-%02d", date.year, date.month, date.day);
    return text.data();
}

std::string NumbersText(const Draw& numbers)
{
    std::string text;
    for (std::uint8_t number : numbers)
        text += (text.empty() ? "" : ", ") + std::to_string(number);
    return text;
}

bool SameNumbers(Draw a, Draw b)
{
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    return a == b;
}

// The dates of the draw schedule and the draw of a date. Dates grow with the archive index, so
// the draw of a date is found by halving the index range; a file of consecutive draws finds each
// at the first try through the hint.
class ScheduleDates {
public:
    CalendarDate DateOf(int index)
    {
        const DrawDate date = DateOfDraw(tables_, std::int16_t(index));
        return { date.year, date.month, date.day };
    }

    // The archive index of the draw on `date`, among those a history can hold; `hint` is tried
    // first.
    std::optional<int> IndexOn(const CalendarDate& date, int hint)
    {
        if (hint >= 0 && hint < MaxArchiveCount && DateOf(hint) == date)
            return hint;
        const int low = FirstDrawOnOrAfter(date, MaxArchiveCount);
        if (low < MaxArchiveCount && DateOf(low) == date)
            return low;
        return std::nullopt;
    }

private:
    // The schedule reads the month tables of a history; this empty one lends them.
    DrawHistory tables_ = DrawHistory::FromArchive({});
};

std::string LimitText() { return "the most draws a history holds"; }

// The draw (counted from 1) that a row stands for, or why it stands for none.
std::variant<int, std::string> DrawOfRow(const ImportRow& row, ScheduleDates& dates, int hint)
{
    if (row.draw) {
        const int t = *row.draw;
        if (t < 1)
            return "there is no draw " + std::to_string(t) + "; draws count from 1";
        if (t > MaxArchiveCount)
            return "draw " + std::to_string(t) + " is past draw " + std::to_string(MaxArchiveCount)
                + ", " + LimitText();
        const CalendarDate scheduled = dates.DateOf(t - 1);
        if (row.date != scheduled)
            return "the date is " + DateText(row.date) + ", but draw " + std::to_string(t)
                + " falls on " + DateText(scheduled);
        return t;
    }
    if (const std::optional<int> index = dates.IndexOn(row.date, hint))
        return *index + 1;
    const CalendarDate first = dates.DateOf(0);
    if (row.date < first)
        return "no draw falls on " + DateText(row.date) + ": the first draw was on "
            + DateText(first);
    const CalendarDate last = dates.DateOf(MaxArchiveCount - 1);
    if (row.date > last)
        return DateText(row.date) + " is after " + DateText(last) + ", the date of draw "
            + std::to_string(MaxArchiveCount) + ", " + LimitText();
    return "no draw falls on " + DateText(row.date);
}

} // namespace

std::optional<DateFormat> DateFormatNamed(std::string_view name)
{
    for (const DateFormatRule& rule : DateFormatRules)
        if (rule.name == name)
            return rule.format;
    return std::nullopt;
}

ImportFile ReadImportFile(std::string_view text, DateFormat format)
{
    ImportFile file;
    TextLines lines(text);
    std::vector<std::string> fields;
    std::optional<DrawColumn> draw_column; // known once the first line that is not blank is read
    int header_line = 0;
    while (!lines.AtEnd()) {
        const std::string_view line = lines.Next();
        const int line_number = lines.Number();
        const auto fault = [&](std::string what) {
            file.faults.push_back({ line_number, std::move(what) });
        };
        if (lines.BytesRead() > MaxHistoryFileSize) {
            fault("the file goes on past " + std::to_string(MaxHistoryFileSize)
                + " bytes, more than any history needs");
            break;
        }
        if (line.size() > MaxHistoryLineLength) {
            fault(
                "the line is longer than " + std::to_string(MaxHistoryLineLength) + " characters");
            continue;
        }
        if (IsBlankLine(line))
            continue;
        if (std::optional<std::string> split_fault = SplitFields(line, fields)) {
            fault(std::move(*split_fault));
            continue;
        }
        if (!draw_column) {
            draw_column = IsHistoryFileHeader(fields) ? DrawColumn::Present : DrawColumn::Absent;
            if (draw_column == DrawColumn::Present || IsNamesLine(fields)) {
                header_line = line_number;
                continue;
            }
        }
        auto parsed = ParseRow(fields, *draw_column, format);
        if (auto* row_fault = std::get_if<std::string>(&parsed)) {
            fault(std::move(*row_fault));
            continue;
        }
        ImportRow& row = file.rows.emplace_back(std::get<ImportRow>(parsed));
        row.line = line_number;
    }
    if (file.rows.empty() && file.faults.empty()) {
        if (WithoutByteOrderMark(text).empty())
            file.faults.push_back({ 1, "the file is empty" });
        else if (header_line == 0)
            file.faults.push_back({ 1, "the file holds nothing but blank lines" });
        else
            file.faults.push_back({ header_line, "the file holds a header line but no draws" });
    }
    return file;
}

std::variant<ImportResult, ImportFaults> CheckImport(
    std::span<const Draw> stored, std::span<const ImportRow> rows, Corrections corrections)
{
    const int stored_count = int(stored.size());
    const int oldest_changeable = stored_count - RingSize + 1;
    // The draws the file names, by draw (counted from 1): the line that gave each first and the
    // numbers it leaves there. Kept apart from the stored draws, so that the work follows the size
    // of the file, not of the history.
    struct Given {
        int line;
        Draw numbers;
        bool changes; // new, or other numbers for a stored draw
    };
    std::unordered_map<int, Given> given;
    given.reserve(rows.size());
    ImportResult result;
    ImportFaults faults;
    int next_new = stored_count + 1;
    ScheduleDates dates;
    int hint = stored_count;

    for (const ImportRow& row : rows) {
        const auto fault = [&](std::string what) {
            faults.push_back({ row.line, std::move(what) });
        };
        auto found = DrawOfRow(row, dates, hint);
        if (auto* draw_fault = std::get_if<std::string>(&found)) {
            fault(std::move(*draw_fault));
            continue;
        }
        const int t = std::get<int>(found);
        const std::string draw_name = "draw " + std::to_string(t);
        hint = t; // the index of the draw after this one
        if (std::optional<std::string> numbers_fault = DrawNumbersFault(row.numbers)) {
            fault(std::move(*numbers_fault));
            continue;
        }

        if (const auto earlier = given.find(t); earlier != given.end()) {
            if (!SameNumbers(earlier->second.numbers, row.numbers))
                fault(draw_name + " is given on line " + std::to_string(earlier->second.line)
                    + " with other numbers");
            continue;
        }
        bool changes = true;
        if (t <= stored_count) {
            const Draw& held = stored[std::size_t(t) - 1];
            changes = !SameNumbers(held, row.numbers);
            if (changes && (corrections == Corrections::Refused || t < oldest_changeable)) {
                std::string what = draw_name + " is stored as " + NumbersText(held) + ", not "
                    + NumbersText(row.numbers);
                if (corrections == Corrections::Allowed)
                    what += "; only the latest " + std::to_string(RingSize) + " draws, from draw "
                        + std::to_string(oldest_changeable) + ", may be changed";
                fault(std::move(what));
                faults.back().correctable = t >= oldest_changeable;
                continue;
            }
            ++(changes ? result.changed : result.unchanged);
        } else {
            if (t < next_new) {
                fault(draw_name + " comes after draw " + std::to_string(next_new - 1)
                    + "; new draws must come in order");
                continue;
            }
            // After a gap the count goes on from this draw, so that the gap is named once.
            if (t > next_new)
                fault(draw_name + " leaves a gap: the draw after draw "
                    + std::to_string(next_new - 1) + " is draw " + std::to_string(next_new));
            next_new = t + 1;
            ++result.added;
        }
        given.emplace(t, Given { row.line, row.numbers, changes });
    }
    if (!faults.empty())
        return faults;

    result.draws.assign(stored.begin(), stored.end());
    result.draws.resize(std::size_t(next_new - 1));
    for (const auto& [t, draw] : given)
        if (draw.changes)
            result.draws[std::size_t(t) - 1] = draw.numbers;
    return result;
}

std::variant<ImportResult, ImportFaults> ImportDraws(
    std::span<const Draw> stored, std::string_view text, DateFormat format, Corrections corrections)
{
    ImportFile file = ReadImportFile(text, format);
    auto checked = CheckImport(stored, file.rows, corrections);
    if (file.faults.empty())
        return checked;
    ImportFaults faults = std::move(file.faults);
    if (const auto* more = std::get_if<ImportFaults>(&checked)) {
        const auto middle = faults.insert(faults.end(), more->begin(), more->end());
        std::inplace_merge(faults.begin(), middle, faults.end(),
            [](const ImportFault& a, const ImportFault& b) { return a.line < b.line; });
    }
    return faults;
}

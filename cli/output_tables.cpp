// The three forms of a subcommand's tables.
#include "cli/output_tables.h"

#include "cli/json_writer.h"

#include <algorithm>
#include <charconv>
#include <string_view>

namespace {

// The levels of a JSON document that start each element on a line: the document, its two parts,
// each table, and the rows of a table.
constexpr std::size_t JsonBrokenLevels = 4;
constexpr std::string_view ColumnGap = "  ";
// Notes in text are wrapped to this width.
constexpr std::size_t NoteWidth = 100;

// The words of `text` in lines of at most NoteWidth characters (a longer word on its own line).
std::string Wrapped(const std::string& text)
{
    std::string out, line;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(' ', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string word = text.substr(start, end - start);
        if (!line.empty() && line.size() + 1 + word.size() > NoteWidth) {
            out += line + "\n";
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
        start = end + 1;
    }
    return out + line + "\n";
}

// Pads `text` to `width` on the side a column of its kind is aligned to.
std::string Padded(const Cell& cell, std::size_t width)
{
    const std::string padding(width - std::min(width, cell.text.size()), ' ');
    return cell.number ? padding + cell.text : cell.text + padding;
}

void AppendAligned(std::string& out, const std::vector<std::vector<Cell>>& lines)
{
    std::vector<std::size_t> widths;
    for (const auto& line : lines) {
        widths.resize(std::max(widths.size(), line.size()));
        for (std::size_t c = 0; c < line.size(); ++c)
            widths[c] = std::max(widths[c], line[c].text.size());
    }
    for (const auto& line : lines) {
        std::string text;
        for (std::size_t c = 0; c < line.size(); ++c) {
            if (c > 0)
                text += ColumnGap;
            // The last column is not padded, so no line ends in blanks.
            text += c + 1 == line.size() && !line[c].number ? line[c].text
                                                            : Padded(line[c], widths[c]);
        }
        out += text + "\n";
    }
}

std::string CsvField(const std::string& text)
{
    if (text.find_first_of(",\"\r\n") == std::string::npos)
        return text;
    std::string quoted = "\"";
    for (const char c : text)
        quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

void AppendCsvLine(std::string& out, const std::vector<std::string>& fields)
{
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0)
            out += ',';
        out += CsvField(fields[i]);
    }
    out += "\n";
}

void WriteJsonCell(JsonWriter& json, const Cell& cell)
{
    if (cell.number)
        json.Number(cell.text);
    else
        json.String(cell.text);
}

} // namespace

Cell TextCell(std::string text) { return { std::move(text), false }; }

Cell IntegerCell(long long value) { return { std::to_string(value), true }; }

Cell FixedCell(double value, int decimals)
{
    char buffer[64];
    const auto [end, error]
        = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    std::string text = error == std::errc() ? std::string(buffer, end) : std::string("0");
    if (text.find_first_not_of("-0.") == std::string::npos && text.front() == '-')
        text.erase(0, 1);
    return { text, true };
}

std::string RenderText(const Document& document)
{
    std::string out = document.title + "\n";
    for (const auto& [name, value] : document.about)
        out += name + ": " + value.text + "\n";
    for (const Table& table : document.tables) {
        out += "\n" + table.title + "\n";
        std::vector<std::vector<Cell>> lines;
        std::vector<Cell> header;
        for (const std::string& column : table.columns)
            header.push_back(TextCell(column));
        // A heading takes the alignment of its column's values.
        if (!table.rows.empty()) {
            for (std::size_t c = 0; c < header.size() && c < table.rows.front().size(); ++c)
                header[c].number = table.rows.front()[c].number;
        }
        lines.push_back(header);
        lines.insert(lines.end(), table.rows.begin(), table.rows.end());
        AppendAligned(out, lines);
        for (const std::string& note : table.notes)
            out += Wrapped(note);
    }
    return out;
}

std::string RenderCsv(const Document& document)
{
    std::string out = "# about\n";
    AppendCsvLine(out, { "name", "value" });
    for (const auto& [name, value] : document.about)
        AppendCsvLine(out, { name, value.text });
    for (const Table& table : document.tables) {
        out += "\n# " + table.name + "\n";
        AppendCsvLine(out, table.columns);
        for (const auto& row : table.rows) {
            std::vector<std::string> fields;
            for (const Cell& cell : row)
                fields.push_back(cell.text);
            AppendCsvLine(out, fields);
        }
    }
    return out;
}

std::string RenderJson(const Document& document)
{
    JsonWriter json(JsonBrokenLevels);
    json.BeginObject();
    json.Key("about");
    json.BeginObject();
    for (const auto& [name, value] : document.about) {
        json.Key(name);
        WriteJsonCell(json, value);
    }
    json.EndObject();
    json.Key("tables");
    json.BeginObject();
    for (const Table& table : document.tables) {
        json.Key(table.name);
        json.BeginObject();
        json.Key("title");
        json.String(table.title);
        json.Key("columns");
        json.BeginArray();
        for (const std::string& column : table.columns)
            json.String(column);
        json.EndArray();
        json.Key("rows");
        json.BeginArray();
        for (const auto& row : table.rows) {
            json.BeginObject();
            for (std::size_t c = 0; c < row.size() && c < table.columns.size(); ++c) {
                json.Key(table.columns[c]);
                WriteJsonCell(json, row[c]);
            }
            json.EndObject();
        }
        json.EndArray();
        json.Key("notes");
        json.BeginArray();
        for (const std::string& note : table.notes)
            json.String(note);
        json.EndArray();
        json.EndObject();
    }
    json.EndObject();
    json.EndObject();
    return json.Finish();
}

std::string Render(const Document& document, OutputFormat format)
{
    switch (format) {
    case OutputFormat::Csv:
        return RenderCsv(document);
    case OutputFormat::Json:
        return RenderJson(document);
    case OutputFormat::Text:
        break;
    }
    return RenderText(document);
}

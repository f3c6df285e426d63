// The history file format: the exact lines written for the stored history, dates from the draw
// schedule, the round trip, the line endings accepted and the draw count limits.
#include "test_support.h"
#include "history/history_file.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace {


// Draws with five different numbers in a varied, not always ascending order.
std::vector<Draw> RandomArchive(int count)
{
    std::mt19937 generator(20240601);
    std::vector<std::uint8_t> pool(HighestNumber);
    std::iota(pool.begin(), pool.end(), std::uint8_t(1));
    std::vector<Draw> archive(static_cast<std::size_t>(count));
    for (Draw& draw : archive) {
        std::shuffle(pool.begin(), pool.end(), generator);
        std::copy_n(pool.begin(), draw.size(), draw.begin());
    }
    return archive;
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

std::vector<Draw> ParsedDraws(const std::string& text)
{
    auto parsed = ParseHistoryFile(text);
    if (auto* fault = std::get_if<HistoryFileFault>(&parsed)) {
        ADD_FAILURE() << "refused at line " << fault->line << ": " << fault->what;
        return {};
    }
    return std::get<std::vector<Draw>>(parsed);
}

} // namespace

TEST(HistoryFile, TheStoredHistoryIsWrittenOneDrawALineOldestFirst)
{
    const std::vector<Draw> archive = StoredArchive();
    ASSERT_EQ(archive.size(), std::size_t(StoredArchiveCount));
    const std::vector<std::string> lines = Lines(FormatHistoryFile(archive));
    ASSERT_EQ(lines.size(), std::size_t(StoredArchiveCount + 1));
    EXPECT_EQ(lines[0], "draw,date,n1,n2,n3,n4,n5");
    EXPECT_EQ(lines[1], "1,1993-11-05,15,22,29,33,35");
    EXPECT_EQ(lines[2], "2,1993-11-09,4,8,25,33,35");
    EXPECT_EQ(lines[143], "143,1995-03-17,13,6,12,15,21"); // kept in its stored order
    EXPECT_EQ(lines[395], "395,1996-05-28,5,27,28,35,36");
    EXPECT_EQ(lines[706], "706,1997-05-02,14,27,29,32,36");
    EXPECT_EQ(FormatHistoryFile(archive).back(), '\n');
}

TEST(HistoryFile, DatesFollowTheDrawScheduleAsYearMonthDay)
{
    struct Case {
        int index;
        const char* date;
    };
    const Case cases[] = {
        { 0, "1993-11-05" }, // twice a week: Fridays
        { 1, "1993-11-09" }, // and Tuesdays
        { 182, "1995-08-04" }, { 183, "1995-08-07" }, // working days from here
        { 462, "1996-08-30" }, { 463, "1996-09-02" }, // every day from here
        { 705, "1997-05-02" }, { 706, "1997-05-03" }, // the first new draw after the stored history
        { 1213, "1998-09-22" }, { 32766, "2085-02-10" }, // the last draw the store can hold
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(DrawDateText(c.index), c.date);
    }
}

TEST(HistoryFile, WritingThenParsingGivesTheSameDraws)
{
    const std::vector<Draw> stored = StoredArchive();
    EXPECT_EQ(ParsedDraws(FormatHistoryFile(stored)), stored);

    // The largest file: every line and the whole text stay within the bounds a reader relies on.
    const std::vector<Draw> largest = RandomArchive(MaxFileDraws);
    const std::string text = FormatHistoryFile(largest);
    EXPECT_LE(text.size(), MaxHistoryFileSize);
    std::size_t longest = 0;
    for (const std::string& line : Lines(text))
        longest = std::max(longest, line.size());
    EXPECT_LE(longest, MaxHistoryLineLength);
    EXPECT_EQ(ParsedDraws(text), largest);
}

TEST(HistoryFile, LineEndingsAndAByteOrderMarkFromOtherEditorsAreAccepted)
{
    const std::vector<Draw> archive = RandomArchive(MinFileDraws);
    const std::string text = FormatHistoryFile(archive);
    std::string crlf;
    for (char c : text)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    struct Case {
        const char* name;
        std::string text;
    };
    const Case cases[] = {
        { "CR LF line ends", crlf },
        { "no line break after the last draw", text.substr(0, text.size() - 1) },
        { "CR LF without the last one", crlf.substr(0, crlf.size() - 2) },
        { "UTF-8 byte order mark", "\xEF\xBB\xBF" + text },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ParsedDraws(c.text), archive);
    }
}

TEST(HistoryFile, AFileHoldsAFullRingAtLeastAndWhatTheCountersCanCountAtMost)
{
    struct Case {
        int draws;
        int fault_line; // 0: accepted
        const char* what;
    };
    const Case cases[] = {
        { MinFileDraws - 1, MinFileDraws + 1, "the file ends after 311 draws" },
        { MinFileDraws, 0, "" },
        { MaxFileDraws, 0, "" },
        { MaxFileDraws + 1, MaxFileDraws + 2, "more than 32767 draws" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.draws) + " draws");
        const std::vector<Draw> archive = RandomArchive(c.draws);
        auto parsed = ParseHistoryFile(FormatHistoryFile(archive));
        if (c.fault_line == 0) {
            EXPECT_EQ(std::get_if<std::vector<Draw>>(&parsed)->size(), archive.size());
            continue;
        }
        const auto* fault = std::get_if<HistoryFileFault>(&parsed);
        ASSERT_NE(fault, nullptr);
        EXPECT_EQ(fault->line, c.fault_line);
        EXPECT_NE(fault->what.find(c.what), std::string::npos) << fault->what;
    }
}

TEST(HistoryFile, DrawNumbersFaultNamesTheNumberOutOfRangeOrRepeated)
{
    EXPECT_EQ(DrawNumbersFault({ 1, 2, 3, 4, 36 }), std::nullopt);
    EXPECT_EQ(DrawNumbersFault({ 13, 6, 12, 15, 21 }), std::nullopt);
    EXPECT_EQ(DrawNumbersFault({ 0, 0, 0, 0, 0 }), "number 1 is 0, outside 1..36");
    EXPECT_EQ(DrawNumbersFault({ 1, 2, 3, 4, 37 }), "number 5 is 37, outside 1..36");
    EXPECT_EQ(DrawNumbersFault({ 5, 6, 7, 6, 8 }), "number 4 (6) repeats number 2");
}

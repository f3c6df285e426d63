// make_history_block OUTPUT: writes the program's built-in 5356-byte draw history block.
// The output is the same on every machine: the free draws come from a fixed-seed splitmix64.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string_view>
#include <vector>

namespace {

using Draw = std::array<std::uint8_t, 5>;

constexpr std::size_t BlockSize = 5356;
constexpr int RingSize = 312;
constexpr int ArchiveCount = 706;
constexpr int HighestNumber = 36;
constexpr std::uint64_t Seed = 0x5155'4F52'5641'4E45; // "QUORVANE"

// Where each part of the block starts.
constexpr std::size_t RingHeadOffset = 0;
constexpr std::size_t RingWrapsOffset = 1;
constexpr std::size_t ReservedOffset = 2;
constexpr std::size_t RingOffset = 5; // slot k (1..312) starts at 5k
constexpr std::size_t ArchiveOffset = 1566;
constexpr std::size_t MarkerTextOffset = 5096;
constexpr std::size_t SpanStartOffset = 5104;
constexpr std::size_t SpanLengthOffset = 5118;
constexpr std::size_t HalfSpanOffset = 5130;
constexpr std::size_t DayNamesOffset = 5142;
constexpr std::size_t MonthLengthsOffset = 5212;
constexpr std::size_t MonthNamesOffset = 5236;
constexpr std::size_t NameFieldSize = 10;

constexpr std::uint8_t StoredRingHead = 82;
constexpr std::uint8_t StoredRingWraps = 2;
constexpr std::array<std::uint8_t, 3> ReservedBytes = { 2, 4, 82 };
constexpr std::uint8_t MarkerByte = 0xF9;
constexpr std::size_t MarkerLength = 6;

// Archive draws whose numbers are known; archive draw 142 keeps its unsorted order.
struct FixedDraw {
    int index;
    Draw numbers;
};
constexpr FixedDraw FixedDraws[] = {
    { 0, { 15, 22, 29, 33, 35 } },
    { 1, { 4, 8, 25, 33, 35 } },
    { 142, { 13, 6, 12, 15, 21 } },
    { 394, { 5, 27, 28, 35, 36 } },
    { 624, { 8, 10, 11, 12, 24 } },
    { 705, { 14, 27, 29, 32, 36 } },
};

constexpr std::uint16_t SpanStarts[] = { 0, 1, 131, 222, 285, 299, 313 };
constexpr std::uint16_t SpanLengths[] = { 0, 312, 182, 91, 28, 14 };
constexpr std::uint16_t HalfSpans[] = { 0, 156, 91, 45, 14, 7 };
constexpr std::string_view DayNames[]
    = { "Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday" };
constexpr std::uint16_t MonthLengths[] = { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
constexpr std::string_view MonthNames[] = { "January", "February", "March", "April", "May", "June",
    "July", "August", "September", "October", "November", "December" };

class SplitMix64 {
public:
    explicit SplitMix64(std::uint64_t seed)
        : state_(seed)
    {
    }

    std::uint64_t Next()
    {
        std::uint64_t z = (state_ += 0x9E37'79B9'7F4A'7C15);
        z = (z ^ (z >> 30)) * 0xBF58'476D'1CE4'E5B9;
        z = (z ^ (z >> 27)) * 0x94D0'49BB'1331'11EB;
        return z ^ (z >> 31);
    }

    // Uniform in 0..bound-1: values from the biased top end of the 64-bit range are redrawn.
    std::uint64_t Below(std::uint64_t bound)
    {
        const std::uint64_t limit = UINT64_MAX - UINT64_MAX % bound;
        std::uint64_t value;
        do
            value = Next();
        while (value >= limit);
        return value % bound;
    }

private:
    std::uint64_t state_;
};

// Five distinct numbers 1..36 in ascending order.
Draw RandomDraw(SplitMix64& random)
{
    Draw draw {};
    for (std::size_t filled = 0; filled < draw.size();) {
        const auto number = std::uint8_t(random.Below(HighestNumber) + 1);
        if (std::find(draw.begin(), draw.begin() + filled, number) == draw.begin() + filled)
            draw[filled++] = number;
    }
    std::sort(draw.begin(), draw.end());
    return draw;
}

std::vector<Draw> MakeArchive()
{
    SplitMix64 random(Seed);
    std::vector<Draw> archive(ArchiveCount);
    for (Draw& draw : archive)
        draw = RandomDraw(random);
    for (const FixedDraw& fixed : FixedDraws)
        archive[std::size_t(fixed.index)] = fixed.numbers;
    return archive;
}

void PutDraw(std::vector<std::uint8_t>& block, std::size_t offset, const Draw& draw)
{
    std::copy(draw.begin(), draw.end(), block.begin() + std::ptrdiff_t(offset));
}

void PutWord(std::vector<std::uint8_t>& block, std::size_t offset, std::uint16_t value)
{
    block[offset] = std::uint8_t(value & 0xFF);
    block[offset + 1] = std::uint8_t(value >> 8);
}

void PutWords(std::vector<std::uint8_t>& block, std::size_t offset, const std::uint16_t* values,
    std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        PutWord(block, offset + 2 * i, values[i]);
}

// A length byte, the characters, and zeros to the end of the 10-byte field.
void PutNames(std::vector<std::uint8_t>& block, std::size_t offset, const std::string_view* names,
    std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t field = offset + NameFieldSize * i;
        block[field] = std::uint8_t(names[i].size());
        std::copy(names[i].begin(), names[i].end(), block.begin() + std::ptrdiff_t(field + 1));
    }
}

std::vector<std::uint8_t> MakeBlock()
{
    const std::vector<Draw> archive = MakeArchive();
    std::vector<std::uint8_t> block(BlockSize, 0);

    block[RingHeadOffset] = StoredRingHead;
    block[RingWrapsOffset] = StoredRingWraps;
    std::copy(ReservedBytes.begin(), ReservedBytes.end(), block.begin() + ReservedOffset);

    // Draw t (counted from 1) lives in ring slot ((t - 1) mod 312) + 1; the ring holds the
    // latest 312 of them.
    for (int t = ArchiveCount - RingSize + 1; t <= ArchiveCount; ++t) {
        const int slot = (t - 1) % RingSize + 1;
        PutDraw(block, RingOffset * std::size_t(slot), archive[std::size_t(t - 1)]);
    }
    for (std::size_t i = 0; i < archive.size(); ++i)
        PutDraw(block, ArchiveOffset + 5 * i, archive[i]);

    block[MarkerTextOffset] = MarkerLength;
    std::fill_n(block.begin() + MarkerTextOffset + 1, MarkerLength, MarkerByte);

    PutWords(block, SpanStartOffset, SpanStarts, std::size(SpanStarts));
    PutWords(block, SpanLengthOffset, SpanLengths, std::size(SpanLengths));
    PutWords(block, HalfSpanOffset, HalfSpans, std::size(HalfSpans));
    PutNames(block, DayNamesOffset, DayNames, std::size(DayNames));
    PutWords(block, MonthLengthsOffset, MonthLengths, std::size(MonthLengths));
    PutNames(block, MonthNamesOffset, MonthNames, std::size(MonthNames));
    return block;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_history_block OUTPUT\n");
        return 2;
    }
    const std::vector<std::uint8_t> block = MakeBlock();
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(block.data()), std::streamsize(block.size()));
    out.close();
    if (!out) {
        std::fprintf(stderr, "make_history_block: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}

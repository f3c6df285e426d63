// The history file on disk: saved entries seen after a restart, damaged and unreadable files kept
// aside, saves that fail at every step leaving the old file, and --data on the command line.
#include "test_support.h"
#include "app/analyzer_app.h"
#include "history/saved_history.h"
#include "app_fixture.h"
#include "history/draw_history.h"
#include "history/history_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <climits>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

const QString Program = QStringLiteral(QV_PROGRAM_PATH);
const QString DataFileName = QStringLiteral("draws.csv");
// The lock a running copy holds beside its history file.
const QString LockFileName = QStringLiteral("draws.csv.lock");

constexpr Draw LatestStoredDraw { 14, 27, 29, 32, 36 }; // archive draw 705
constexpr Draw Entry { 1, 2, 3, 4, 5 };
constexpr Draw OtherEntry { 36, 7, 8, 9, 10 };

bool RunningAsRoot()
{
    return ::geteuid() == 0;
}

// Draw t holds five different numbers that tell t apart modulo 36, in no sorted order.
std::vector<Draw> VariedArchive(int count)
{
    std::vector<Draw> archive(static_cast<std::size_t>(count));
    for (std::size_t t = 0; t < archive.size(); ++t)
        for (std::size_t k = 0; k < 5; ++k)
            archive[t][k] = std::uint8_t((t + 7 * k) % 36 + 1);
    return archive;
}

std::string ReadBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "<" + file.errorString().toStdString() + ">";
    return file.readAll().toStdString();
}

void WriteBytes(const QString& path, const std::string& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << qPrintable(path);
    ASSERT_EQ(file.write(bytes.data(), qint64(bytes.size())), qint64(bytes.size()));
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end - start));
        start = end == std::string::npos ? text.size() : end + 1;
    }
    return lines;
}

std::string Joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

QStringList FolderEntries(const QString& folder)
{
    // System: a link whose target is not there yet is listed too.
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// The program's own lines on standard error while the object lives.
class ErrorOutput {
public:
    ErrorOutput() { ::testing::internal::CaptureStderr(); }
    ~ErrorOutput()
    {
        if (!taken_)
            ::testing::internal::GetCapturedStderr();
    }

    std::vector<std::string> MessageLines()
    {
        taken_ = true;
        std::vector<std::string> messages;
        for (const std::string& line : Lines(::testing::internal::GetCapturedStderr()))
            if (line.starts_with("quorvane-lottery-analyzer: "))
                messages.push_back(line);
        return messages;
    }

private:
    bool taken_ = false;
};

// The application started on a history file, as `--data FILE` starts it.
class RunningApp {
public:
    explicit RunningApp(const QString& data_file)
        : app_(std::make_unique<AnalyzerApp>())
    {
        app_->SetDataFile(data_file);
        started_ = app_->Start() == Application::StartResult::Started;
        Settle();
    }
    ~RunningApp()
    {
        app_.reset();
        Settle();
    }

    bool Started() const { return started_; }
    AnalyzerApp* operator->() { return app_.get(); }
    DrawHistory& History() { return app_->History(); }

private:
    std::unique_ptr<AnalyzerApp> app_;
    bool started_ = false;
};

void ExpectStore(const DrawHistory& actual, const std::vector<Draw>& archive)
{
    DrawHistory expected = DrawHistory::FromArchive(archive);
    expected.BuildRecentDraws();
    ASSERT_EQ(actual.ArchiveCount(), expected.ArchiveCount());
    EXPECT_EQ(actual.TotalDraws(), expected.TotalDraws());
    EXPECT_EQ(actual.RingHead(), expected.RingHead());
    EXPECT_EQ(actual.RingWraps(), expected.RingWraps());
    for (std::int16_t i = 0; i < expected.ArchiveCount(); ++i)
        ASSERT_EQ(actual.ArchiveDraw(i), expected.ArchiveDraw(i)) << "archive draw " << i;
    for (std::int16_t k = 1; k <= RingSize; ++k)
        ASSERT_EQ(actual.RingSlot(k), expected.RingSlot(k)) << "ring slot " << k;
    for (std::int16_t r = 1; r <= RecentRows; ++r)
        ASSERT_EQ(actual.RecentDraw(r), expected.RecentDraw(r)) << "row " << r;
}

void ExpectBuiltInHistory(const DrawHistory& history)
{
    EXPECT_EQ(history.TotalDraws(), StoredArchiveCount);
    EXPECT_EQ(history.ArchiveCount(), StoredArchiveCount);
    EXPECT_EQ(history.ArchiveDraw(705), LatestStoredDraw);
    EXPECT_EQ(history.RecentDraw(312), LatestStoredDraw);
}

bool Contains(const std::string& text, const QString& part)
{
    return text.find(part.toStdString()) != std::string::npos;
}

enum class Step { Open, Write, Flush, Rename };

const char* StepName(Step step)
{
    switch (step) {
    case Step::Open:
        return "open";
    case Step::Write:
        return "write";
    case Step::Flush:
        return "flush";
    case Step::Rename:
        return "rename";
    }
    return "";
}

// The real writer, except that one step fails. With Cleanup::No the failed save also leaves its
// temporary file behind, as a copy that died at that moment would.
class FailingWriter final : public HistoryWriter {
public:
    enum class Cleanup { Yes, No };

    FailingWriter(Step failing, Cleanup cleanup)
        : failing_(failing)
        , cleanup_(cleanup)
        , real_(MakeFileWriter())
    {
    }

    bool Open(const QString& path, std::optional<mode_t> permissions, QString& reason) override
    {
        return !Fails(Step::Open, reason) && real_->Open(path, permissions, reason);
    }
    bool Write(const QByteArray& bytes, QString& reason) override
    {
        // A disk that fills up takes part of the bytes first.
        if (failing_ == Step::Write)
            real_->Write(bytes.first(bytes.size() / 2), reason);
        return !Fails(Step::Write, reason) && real_->Write(bytes, reason);
    }
    bool Flush(QString& reason) override
    {
        return !Fails(Step::Flush, reason) && real_->Flush(reason);
    }
    bool Rename(const QString& from, const QString& to, QString& reason) override
    {
        return !Fails(Step::Rename, reason) && real_->Rename(from, to, reason);
    }
    void Discard(const QString& path) override
    {
        if (cleanup_ == Cleanup::Yes)
            real_->Discard(path);
    }

private:
    bool Fails(Step step, QString& reason) const
    {
        if (step != failing_)
            return false;
        reason = QStringLiteral("simulated %1 failure").arg(QString::fromLatin1(StepName(step)));
        return true;
    }

    Step failing_;
    Cleanup cleanup_;
    std::unique_ptr<HistoryWriter> real_;
};

class SavedHistoryTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder_.isValid()); }

    QString Folder() const { return folder_.path(); }
    QString DataFile() const { return folder_.filePath(DataFileName); }

private:
    QTemporaryDir folder_;
};

using Damage = std::function<void(std::vector<std::string>& lines)>;

// A whole file of `count` varied draws in place of the lines given.
Damage FileOf(int count)
{
    return [count](std::vector<std::string>& lines) {
        lines = Lines(FormatHistoryFile(VariedArchive(count)));
    };
}

} // namespace

TEST_F(SavedHistoryTest, ACorrectionAndANewDrawAreSavedAndSeenAfterARestart)
{
    std::vector<Draw> archive = StoredArchive();
    // RingCursor 5 is the fifth of the latest 312 draws, archive draw 706 - 313 + 5.
    const std::int16_t corrected_index = StoredArchiveCount - RecentRows + 5;
    {
        RunningApp app(DataFile());
        ASSERT_TRUE(app.Started());
        ASSERT_FALSE(QFileInfo::exists(DataFile())) << "starting writes no file";
        ExpectBuiltInHistory(app.History());

        ASSERT_TRUE(app->StoreEntry(5, Entry));
        archive[std::size_t(corrected_index)] = Entry;
        ExpectStore(app.History(), archive);
        EXPECT_EQ(app.History().RecentDraw(5), Entry);

        ASSERT_TRUE(app->StoreEntry(RecentRows, OtherEntry));
        archive.push_back(OtherEntry);
        ExpectStore(app.History(), archive);
        EXPECT_EQ(app.History().TotalDraws(), StoredArchiveCount + 1);
        EXPECT_EQ(app.History().RecentDraw(312), OtherEntry);
        EXPECT_EQ(app.History().RecentDraw(313), Draw {});
        EXPECT_EQ(app.History().RecentDraw(4), Entry) << "the rows moved up by one";
    }
    const std::vector<std::string> lines = Lines(ReadBytes(DataFile()));
    ASSERT_EQ(lines.size(), std::size_t(StoredArchiveCount + 2));
    EXPECT_EQ(lines[0], "draw,date,n1,n2,n3,n4,n5");
    EXPECT_EQ(lines[1], "1,1993-11-05,15,22,29,33,35");
    EXPECT_EQ(lines[std::size_t(corrected_index + 1)], "399,1996-06-03,1,2,3,4,5");
    EXPECT_EQ(lines.back(), "707,1997-05-03,36,7,8,9,10");
    EXPECT_EQ(FolderEntries(Folder()), QStringList { DataFileName }) << "no temporary file left";

    RunningApp restarted(DataFile());
    ASSERT_TRUE(restarted.Started());
    ExpectStore(restarted.History(), archive);
}

TEST_F(SavedHistoryTest, TheRingWrapsWhenANewDrawFillsSlot312)
{
    std::vector<Draw> archive = VariedArchive(2 * RingSize - 1);
    WriteBytes(DataFile(), FormatHistoryFile(archive));
    {
        RunningApp app(DataFile());
        ASSERT_TRUE(app.Started());
        ExpectStore(app.History(), archive);
        EXPECT_EQ(app.History().RingHead(), 311);

        ASSERT_TRUE(app->StoreEntry(RecentRows, Entry));
        archive.push_back(Entry);
        EXPECT_EQ(app.History().RingHead(), 312);
        EXPECT_EQ(app.History().RingWraps(), 1);
        EXPECT_EQ(app.History().RingSlot(312), Entry);
        EXPECT_EQ(app.History().RecentDraw(1), archive[312]);

        ASSERT_TRUE(app->StoreEntry(RecentRows, OtherEntry));
        archive.push_back(OtherEntry);
        EXPECT_EQ(app.History().RingHead(), 1);
        EXPECT_EQ(app.History().RingWraps(), 2);
        EXPECT_EQ(app.History().TotalDraws(), 625);
        EXPECT_EQ(app.History().RingSlot(1), OtherEntry);
        EXPECT_EQ(app.History().RecentDraw(311), Entry);
        EXPECT_EQ(app.History().RecentDraw(312), OtherEntry);
        ExpectStore(app.History(), archive);
    }
    RunningApp restarted(DataFile());
    ASSERT_TRUE(restarted.Started());
    ExpectStore(restarted.History(), archive);
}

TEST_F(SavedHistoryTest, AFullStoreRefusesANewDrawButTakesACorrection)
{
    std::vector<Draw> archive = VariedArchive(MaxFileDraws);
    const std::string text = FormatHistoryFile(archive);
    WriteBytes(DataFile(), text);
    RunningApp app(DataFile());
    ASSERT_TRUE(app.Started());
    ASSERT_EQ(app.History().TotalDraws(), MaxArchiveCount);

    ErrorOutput output;
    EXPECT_FALSE(app->StoreEntry(RecentRows, Entry));
    const std::vector<std::string> messages = output.MessageLines();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("holds 32767 draws"), std::string::npos) << messages[0];
    EXPECT_EQ(ReadBytes(DataFile()), text);
    ExpectStore(app.History(), archive);

    ASSERT_TRUE(app->StoreEntry(312, Entry));
    archive.back() = Entry;
    ExpectStore(app.History(), archive);
    EXPECT_EQ(Lines(ReadBytes(DataFile())).back(), "32767,2085-02-10,1,2,3,4,5");
}

TEST_F(SavedHistoryTest, AnEntryThatIsNoDrawIsRefusedAndNothingIsWritten)
{
    RunningApp app(DataFile());
    ASSERT_TRUE(app.Started());
    struct Case {
        const char* name;
        std::int16_t ring_cursor;
        Draw numbers;
    };
    const Case cases[] = {
        { "empty numbers", RecentRows, {} },
        { "a number twice", 5, { 3, 3, 10, 20, 30 } },
        { "a number above 36", 5, { 3, 10, 20, 30, 37 } },
        { "row 0", 0, Entry },
        { "row 314", RecentRows + 1, Entry },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(app->StoreEntry(c.ring_cursor, c.numbers));
        ExpectBuiltInHistory(app.History());
        EXPECT_EQ(
            app.History().RecentDraw(5), StoredArchive()[StoredArchiveCount - RecentRows + 5]);
        EXPECT_FALSE(QFileInfo::exists(DataFile()));
    }
}

TEST_F(SavedHistoryTest, ADamagedFileIsMovedAsideNamedInOneMessageAndTheBuiltInHistoryUsed)
{
    struct Case {
        const char* name;
        Damage damage;
        int line;
        const char* what;
    };
    // Line 1 is the header, draw t stands on line t + 1.
    const Case cases[] = {
        { "empty file", [](auto& lines) { lines.clear(); }, 1, "the file is empty" },
        { "other header", [](auto& lines) { lines[0] = "draw;date;n1;n2;n3;n4;n5"; }, 1,
            "the first line is not the header \"draw,date,n1,n2,n3,n4,n5\"" },
        { "no header", [](auto& lines) { lines.erase(lines.begin()); }, 1,
            "the first line is not the header" },
        { "draw column skips one", [](auto& lines) { lines[3][0] = '4'; }, 4,
            "the draw column is 4 where draw 3 should be" },
        { "draw missing", [](auto& lines) { lines.erase(lines.begin() + 100); }, 101,
            "the draw column is 101 where draw 100 should be" },
        { "draw column not a number", [](auto& lines) { lines[2][0] = 'x'; }, 3,
            "the draw column \"x\" is not a whole number; it should be 2" },
        { "date a day late", [](auto& lines) { lines[2] = "2,1993-11-10,4,8,25,33,35"; }, 3,
            "the date is \"1993-11-10\", but draw 2 falls on 1993-11-09" },
        { "date as a spreadsheet may write it",
            [](auto& lines) { lines[2] = "2,11/09/1993,4,8,25,33,35"; }, 3,
            "the date is \"11/09/1993\"" },
        { "four numbers", [](auto& lines) { lines[2] = "2,1993-11-09,4,8,25,33"; }, 3,
            "the line has 6 fields instead of 7" },
        { "six numbers", [](auto& lines) { lines[2] += ",1"; }, 3,
            "the line has 8 fields instead of 7" },
        { "number 0", [](auto& lines) { lines[2] = "2,1993-11-09,0,8,25,33,35"; }, 3,
            "number 1 is 0, outside 1..36" },
        { "number 37", [](auto& lines) { lines[2] = "2,1993-11-09,4,8,25,33,37"; }, 3,
            "number 5 is 37, outside 1..36" },
        { "number 260, 4 in a byte", [](auto& lines) { lines[2] = "2,1993-11-09,260,8,25,33,35"; },
            3, "number 1 is 260, outside 1..36" },
        { "negative number", [](auto& lines) { lines[2] = "2,1993-11-09,4,-8,25,33,35"; }, 3,
            "number 2 \"-8\" is not a whole number" },
        { "blank inside a number", [](auto& lines) { lines[2] = "2,1993-11-09,4,8,2 5,33,35"; }, 3,
            "number 3 \"2 5\" is not a whole number" },
        { "quote never closed", [](auto& lines) { lines[2] = "2,\"1993-11-09,4,8,25,33,35"; }, 3,
            "field 2 opens a double quote that is not closed on its line" },
        { "empty number", [](auto& lines) { lines[2] = "2,1993-11-09,4,8,,33,35"; }, 3,
            "number 3 \"\" is not a whole number" },
        { "number repeated", [](auto& lines) { lines[2] = "2,1993-11-09,4,8,25,33,8"; }, 3,
            "number 5 (8) repeats number 2" },
        { "trailing garbage", [](auto& lines) { lines.emplace_back("end of data"); }, 708,
            "the line has 1 fields instead of 7" },
        { "binary bytes",
            [](auto& lines) { lines[9] = "9," + std::string("\0\xff", 2) + ",1,2,3,4,5"; }, 10,
            "the date is \"\?\?\"" },
        { "long line", [](auto& lines) { lines[9] += std::string(300, '0'); }, 10,
            "the line is longer than 256 characters" },
        { "311 draws", FileOf(MinFileDraws - 1), 313,
            "the file ends after 311 draws; a history holds at least 312" },
        { "32768 draws", FileOf(MaxFileDraws + 1), 32769, "the file holds more than 32767 draws" },
    };
    const std::vector<std::string> stored_lines = Lines(FormatHistoryFile(StoredArchive()));
    const QRegularExpression damaged_name(QStringLiteral("^draws\\.csv\\.damaged-\\d{8}-\\d{6}$"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        const QString path = folder.filePath(DataFileName);
        std::vector<std::string> lines = stored_lines;
        c.damage(lines);
        const std::string text = Joined(lines);
        WriteBytes(path, text);

        ErrorOutput output;
        RunningApp app(path);
        ASSERT_TRUE(app.Started());
        const std::vector<std::string> messages = output.MessageLines();

        const QStringList entries = FolderEntries(folder.path());
        ASSERT_EQ(entries.size(), 2) << qPrintable(entries.join(' '));
        EXPECT_TRUE(damaged_name.match(entries[0]).hasMatch()) << qPrintable(entries[0]);
        EXPECT_EQ(entries[1], LockFileName);
        const QString moved_to = folder.filePath(entries[0]);
        EXPECT_EQ(ReadBytes(moved_to), text) << "the file is kept as it was";

        ASSERT_EQ(messages.size(), 1u);
        const std::string& message = messages[0];
        EXPECT_TRUE(Contains(message,
            QStringLiteral("the history file %1 is damaged at line %2: ")
                .arg(path, QString::number(c.line))))
            << message;
        EXPECT_NE(message.find(c.what), std::string::npos) << message;
        EXPECT_TRUE(Contains(message, QStringLiteral("; it was moved to %1 ").arg(moved_to)))
            << message;
        ExpectBuiltInHistory(app.History());
    }
}

TEST_F(SavedHistoryTest, AfterADamagedFileTheFirstSaveWritesANewFileBesideIt)
{
    const std::string damaged = "draw,date\n";
    WriteBytes(DataFile(), damaged);
    RunningApp app(DataFile());
    ASSERT_TRUE(app.Started());
    ASSERT_TRUE(app->StoreEntry(RecentRows, Entry));
    const QStringList entries = FolderEntries(Folder());
    ASSERT_EQ(entries.size(), 3) << qPrintable(entries.join(' '));
    EXPECT_EQ(entries[0], DataFileName);
    EXPECT_EQ(ReadBytes(Folder() + "/" + entries[1]), damaged);
    EXPECT_EQ(entries[2], LockFileName);
    std::vector<Draw> archive = StoredArchive();
    archive.push_back(Entry);
    EXPECT_EQ(ReadBytes(DataFile()), FormatHistoryFile(archive));
}

TEST(SavedHistoryMove, ADamagedFileNeverReplacesAnEarlierOne)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(DataFileName);
    const QDateTime when(QDate(2024, 1, 2), QTime(3, 4, 5));
    const QString first = path + QStringLiteral(".damaged-20240102-030405");
    WriteBytes(first, "first");
    WriteBytes(first + "-2", "second");
    WriteBytes(path, "third");
    QString reason;
    const std::optional<QString> moved = MoveDamagedFile(path, when, reason);
    ASSERT_TRUE(moved) << qPrintable(reason);
    EXPECT_EQ(*moved, first + "-3");
    EXPECT_EQ(ReadBytes(*moved), "third");
    EXPECT_EQ(ReadBytes(first), "first");
    EXPECT_EQ(ReadBytes(first + "-2"), "second");
    EXPECT_FALSE(QFileInfo::exists(path));

    EXPECT_FALSE(MoveDamagedFile(path, when, reason)) << "there is nothing left to move";
    EXPECT_FALSE(reason.isEmpty());
}

enum class Unreadable { ADirectoryInItsPlace, NoReadPermission };

class SavedHistoryUnreadable : public SavedHistoryTest,
                               public ::testing::WithParamInterface<Unreadable> { };

TEST_P(SavedHistoryUnreadable, IsNamedLeftInPlaceAndNeverReplaced)
{
    const std::string text = FormatHistoryFile(VariedArchive(400));
    if (GetParam() == Unreadable::NoReadPermission) {
        if (RunningAsRoot())
            GTEST_SKIP() << "running as root, a file without read permission can still be read; "
                            "the directory case covers a file that cannot be read";
        WriteBytes(DataFile(), text);
        ASSERT_TRUE(QFile::setPermissions(DataFile(), {}));
    } else {
        ASSERT_TRUE(QDir().mkdir(DataFile()));
    }
    {
        ErrorOutput output;
        RunningApp app(DataFile());
        ASSERT_TRUE(app.Started());
        std::vector<std::string> messages = output.MessageLines();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_TRUE(Contains(
            messages[0], QStringLiteral("the history file %1 cannot be read (").arg(DataFile())))
            << messages[0];
        EXPECT_NE(messages[0].find("saving is off for this run"), std::string::npos) << messages[0];
        EXPECT_EQ(FolderEntries(Folder()), (QStringList { DataFileName, LockFileName }))
            << "nothing was moved";
        ExpectBuiltInHistory(app.History());

        ErrorOutput save_output;
        EXPECT_FALSE(app->StoreEntry(RecentRows, Entry));
        messages = save_output.MessageLines();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_TRUE(Contains(messages[0],
            QStringLiteral("saving is off for this run because the history file %1 could not be "
                           "read")
                .arg(DataFile())))
            << messages[0];
        ExpectBuiltInHistory(app.History());
        EXPECT_EQ(app.History().RecentDraw(313), Draw {});
    }
    EXPECT_EQ(FolderEntries(Folder()), QStringList { DataFileName });
    if (GetParam() == Unreadable::NoReadPermission) {
        ASSERT_TRUE(QFile::setPermissions(DataFile(), QFile::ReadOwner | QFile::WriteOwner));
        EXPECT_EQ(ReadBytes(DataFile()), text);
    } else {
        EXPECT_TRUE(QFileInfo(DataFile()).isDir());
    }
}

INSTANTIATE_TEST_SUITE_P(SavedHistory, SavedHistoryUnreadable,
    ::testing::Values(Unreadable::ADirectoryInItsPlace, Unreadable::NoReadPermission),
    [](const auto& info) {
        return info.param == Unreadable::ADirectoryInItsPlace ? "ADirectoryInItsPlace"
                                                              : "NoReadPermission";
    });

// Where the lock beside the file cannot be made, the program runs with saving off.
enum class Unwritable { MissingFolder, ReadOnlyFolder, LockIsAFolder };

class SavedHistoryUnwritable : public SavedHistoryTest,
                               public ::testing::WithParamInterface<Unwritable> { };

TEST_P(SavedHistoryUnwritable, TheProgramStartsWithSavingOffSaysWhyAndChangesNothing)
{
    QString path = Folder() + "/missing/" + DataFileName;
    std::string text;
    QString reason = QStringLiteral("No such file or directory");
    if (GetParam() != Unwritable::MissingFolder) {
        path = DataFile();
        text = FormatHistoryFile(VariedArchive(400));
        WriteBytes(path, text);
    }
    if (GetParam() == Unwritable::ReadOnlyFolder) {
        if (RunningAsRoot())
            GTEST_SKIP() << "running as root, a read-only folder can still be written; the "
                            "other cases cover a lock that cannot be made";
        ASSERT_TRUE(QFile::setPermissions(Folder(), QFile::ReadOwner | QFile::ExeOwner));
        reason = QStringLiteral("Permission denied");
    } else if (GetParam() == Unwritable::LockIsAFolder) {
        ASSERT_TRUE(QDir().mkdir(path + ".lock"));
        reason = QStringLiteral("a folder stands in its place");
    }
    {
        ErrorOutput start_output;
        RunningApp app(path);
        ASSERT_TRUE(app.Started());
        std::vector<std::string> messages = start_output.MessageLines();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_TRUE(Contains(messages[0],
            QStringLiteral("the lock file %1.lock beside the history file cannot be made (%2); "
                           "saving is off for this run")
                .arg(path, reason)))
            << messages[0];
        const DrawHistory before = app.History();
        if (GetParam() != Unwritable::MissingFolder)
            ExpectStore(before, VariedArchive(400));

        for (std::int16_t ring_cursor : { std::int16_t(5), RecentRows }) {
            SCOPED_TRACE(ring_cursor);
            ErrorOutput output;
            EXPECT_FALSE(app->StoreEntry(ring_cursor, Entry));
            messages = output.MessageLines();
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_TRUE(Contains(messages[0],
                QStringLiteral("saving is off for this run because the lock file %1.lock beside "
                               "the history file could not be made (%2)")
                    .arg(path, reason)))
                << messages[0];
            EXPECT_NE(messages[0].find("nothing was changed"), std::string::npos);
            ExpectStore(app.History(), ArchiveOf(before));
        }
    }
    QFile::setPermissions(Folder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    switch (GetParam()) {
    case Unwritable::MissingFolder:
        EXPECT_TRUE(FolderEntries(Folder()).isEmpty()) << "a folder that was named is not made";
        break;
    case Unwritable::ReadOnlyFolder:
        EXPECT_EQ(ReadBytes(path), text);
        EXPECT_EQ(FolderEntries(Folder()), QStringList { DataFileName });
        break;
    case Unwritable::LockIsAFolder:
        EXPECT_EQ(ReadBytes(path), text);
        EXPECT_EQ(FolderEntries(Folder()), (QStringList { DataFileName, LockFileName }));
        EXPECT_TRUE(QFileInfo(path + ".lock").isDir()) << "the folder is left where it was";
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(SavedHistory, SavedHistoryUnwritable,
    ::testing::Values(
        Unwritable::MissingFolder, Unwritable::ReadOnlyFolder, Unwritable::LockIsAFolder),
    [](const auto& info) {
        switch (info.param) {
        case Unwritable::MissingFolder:
            return "MissingFolder";
        case Unwritable::ReadOnlyFolder:
            return "ReadOnlyFolder";
        case Unwritable::LockIsAFolder:
            return "LockIsAFolder";
        }
        return "";
    });

TEST_F(SavedHistoryTest, ASaveFailingAtAnyStepLeavesTheOldFileAndTheStoreAsTheyWere)
{
    const std::vector<Draw> archive = VariedArchive(500);
    const std::string text = FormatHistoryFile(archive);
    WriteBytes(DataFile(), text);
    RunningApp app(DataFile());
    ASSERT_TRUE(app.Started());
    for (Step step : { Step::Open, Step::Write, Step::Flush, Step::Rename }) {
        SCOPED_TRACE(StepName(step));
        app->Saved().SetWriter(std::make_unique<FailingWriter>(step, FailingWriter::Cleanup::Yes));
        for (std::int16_t ring_cursor : { std::int16_t(312), RecentRows }) {
            ErrorOutput output;
            EXPECT_FALSE(app->StoreEntry(ring_cursor, Entry));
            const std::vector<std::string> messages = output.MessageLines();
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_TRUE(Contains(messages[0],
                QStringLiteral("could not save the history file %1: simulated %2 failure")
                    .arg(DataFile(), QString::fromLatin1(StepName(step)))))
                << messages[0];
            ExpectStore(app.History(), archive);
            EXPECT_EQ(ReadBytes(DataFile()), text);
            EXPECT_EQ(FolderEntries(Folder()), (QStringList { DataFileName, LockFileName }))
                << "the temporary file is removed";
        }
    }
    app->Saved().SetWriter(MakeFileWriter());
    ASSERT_TRUE(app->StoreEntry(RecentRows, Entry));
    std::vector<Draw> saved = archive;
    saved.push_back(Entry);
    EXPECT_EQ(ReadBytes(DataFile()), FormatHistoryFile(saved));
}

TEST_F(SavedHistoryTest, ACopyThatDiesBeforeTheRenameLeavesTheOldFileForTheNextStart)
{
    const std::vector<Draw> archive = VariedArchive(500);
    const std::string text = FormatHistoryFile(archive);
    WriteBytes(DataFile(), text);
    std::vector<Draw> next = archive;
    next.push_back(Entry);
    const QString temporary = DataFile() + ".saving";
    {
        RunningApp app(DataFile());
        ASSERT_TRUE(app.Started());
        app->Saved().SetWriter(
            std::make_unique<FailingWriter>(Step::Rename, FailingWriter::Cleanup::No));
        EXPECT_FALSE(app->StoreEntry(RecentRows, Entry));
        EXPECT_EQ(ReadBytes(DataFile()), text);
        EXPECT_EQ(ReadBytes(temporary), FormatHistoryFile(next)) << "the new file was complete";
    }
    RunningApp restarted(DataFile());
    ASSERT_TRUE(restarted.Started());
    ExpectStore(restarted.History(), archive);
    ASSERT_TRUE(restarted->StoreEntry(RecentRows, OtherEntry));
    next.back() = OtherEntry;
    EXPECT_EQ(ReadBytes(DataFile()), FormatHistoryFile(next));
    EXPECT_EQ(FolderEntries(Folder()), (QStringList { DataFileName, LockFileName }))
        << "the leftover is gone";
}

TEST_F(SavedHistoryTest, TheProgramsOwnDataFolderIsMadeOnTheFirstSaveANamedOneIsNot)
{
    const QString nested = Folder() + "/a/b/" + DataFileName;
    DrawHistory history = DrawHistory::FromArchive(VariedArchive(312));
    QString reason;
    SavedHistory named(nested, SavedHistory::MakeFolder::No);
    EXPECT_FALSE(named.Save(history, reason));
    EXPECT_TRUE(Contains(reason.toStdString(), nested)) << qPrintable(reason);
    EXPECT_FALSE(QFileInfo::exists(Folder() + "/a"));

    SavedHistory own(nested, SavedHistory::MakeFolder::Yes);
    EXPECT_TRUE(own.Save(history, reason)) << qPrintable(reason);
    EXPECT_TRUE(reason.isEmpty()) << qPrintable(reason);
    EXPECT_EQ(ReadBytes(nested), FormatHistoryFile(VariedArchive(312)));
}

TEST_F(SavedHistoryTest, TheCommandLineDataFileIsUsedAndTheTourNeverWaitsForAMessage)
{
    const std::string damaged = Joined({ "draw,date,n1,n2,n3,n4,n5", "1,1993-11-05,15,22,29,33" });
    WriteBytes(DataFile(), damaged);
    QTemporaryDir shots;
    QProcess program;
    program.start(Program,
        { QStringLiteral("--data"), DataFile(), QStringLiteral("--screenshots"), shots.path() });
    ASSERT_TRUE(program.waitForFinished(60000)) << "the tour waited";
    const std::string errors = program.readAllStandardError().toStdString();
    EXPECT_EQ(program.exitCode(), 0) << errors;
    EXPECT_TRUE(QFileInfo::exists(shots.filePath(QStringLiteral("draw-entry.png"))));
    EXPECT_TRUE(Contains(errors,
        QStringLiteral("quorvane-lottery-analyzer: the history file %1 is damaged at line 2: the "
                       "line has 6 fields instead of 7")
            .arg(DataFile())))
        << errors;
    EXPECT_FALSE(QFileInfo::exists(DataFile()));
    ASSERT_EQ(FolderEntries(Folder()).size(), 1);

    QProcess help;
    help.start(Program, { QStringLiteral("--help") });
    ASSERT_TRUE(help.waitForFinished(60000));
    EXPECT_TRUE(help.readAllStandardOutput().contains("--data <file>"));
}

namespace {

struct ProgramRun {
    int exit_code = -1;
    std::vector<std::string> error_lines;
    QStringList screenshots; // what the tour wrote: empty when no window was opened
};

// Runs the program's screenshot tour, which ends by itself once it has opened every window.
// `environment` changes the test's own environment: a value of nothing removes the variable.
ProgramRun RunTour(const QStringList& arguments,
    const std::vector<std::pair<QString, std::optional<QString>>>& environment = {})
{
    QTemporaryDir shots;
    QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
    for (const auto& [name, value] : environment) {
        if (value)
            variables.insert(name, *value);
        else
            variables.remove(name);
    }
    QProcess program;
    program.setProcessEnvironment(variables);
    program.start(
        Program, arguments + QStringList { QStringLiteral("--screenshots"), shots.path() });
    ProgramRun run;
    if (!program.waitForFinished(60000))
        return run;
    run.exit_code = program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
    run.error_lines = Lines(program.readAllStandardError().toStdString());
    run.screenshots = QDir(shots.path()).entryList(QDir::Files);
    return run;
}

// Waits until a copy started in the background holds the lock at `lock_path`.
bool WaitForLock(QProcess& copy, const QString& lock_path)
{
    for (int attempt = 0; attempt < 200; ++attempt) {
        if (QFileInfo::exists(lock_path))
            return true;
        if (copy.state() == QProcess::NotRunning)
            return false;
        ::usleep(50000);
    }
    return false;
}

// What a symbolic link says, or "" when the path is no link.
QString LinkText(const QString& path)
{
    char text[PATH_MAX];
    const ssize_t length = ::readlink(QFile::encodeName(path).constData(), text, sizeof text);
    return length > 0 ? QFile::decodeName(QByteArray(text, qsizetype(length))) : QString();
}

mode_t PermissionsOf(const QString& path)
{
    struct stat status { };
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return mode_t(-1);
    return status.st_mode & 07777;
}

void SetPermissions(const QString& path, mode_t mode)
{
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0) << qPrintable(path);
}

} // namespace

TEST_F(SavedHistoryTest, OneCopyPerFileWhateverItsRuntimeFolderAndAKilledCopysLockNeverBlocks)
{
    const std::string text = FormatHistoryFile(VariedArchive(400));
    WriteBytes(DataFile(), text);
    const QString lock = DataFile() + ".lock";

    // A copy killed while it runs leaves its lock behind.
    QProcess killed;
    killed.start(Program, { QStringLiteral("--data"), DataFile() });
    ASSERT_TRUE(killed.waitForStarted());
    ASSERT_TRUE(WaitForLock(killed, lock));
    killed.kill();
    killed.waitForFinished();
    ASSERT_TRUE(QFileInfo::exists(lock)) << "the lock outlives the kill";

    ErrorOutput start_output;
    RunningApp app(DataFile());
    ASSERT_TRUE(app.Started()) << "the dead copy's lock is taken over";
    EXPECT_TRUE(start_output.MessageLines().empty());

    // Other names of the same file: a link in another folder, and a path through a linked
    // folder.
    QTemporaryDir elsewhere;
    const QString file_link = elsewhere.filePath(QStringLiteral("mine.csv"));
    const QString folder_link = elsewhere.filePath(QStringLiteral("data"));
    ASSERT_TRUE(QFile::link(DataFile(), file_link));
    ASSERT_TRUE(QFile::link(Folder(), folder_link));
    const QString other_runtime = elsewhere.filePath(QStringLiteral("runtime"));
    ASSERT_TRUE(QDir().mkdir(other_runtime));
    const QString runtime_variable = QStringLiteral("XDG_RUNTIME_DIR");
    struct Case {
        const char* name;
        QString data_file;
        std::optional<QString> runtime_folder;
    };
    const Case same_file[] = {
        { "another runtime folder", DataFile(), other_runtime },
        { "no runtime folder", DataFile(), std::nullopt },
        { "a link to the file", file_link, other_runtime },
        { "a path through a linked folder", folder_link + "/" + DataFileName, std::nullopt },
    };
    for (const Case& c : same_file) {
        SCOPED_TRACE(c.name);
        const ProgramRun second = RunTour(
            { QStringLiteral("--data"), c.data_file }, { { runtime_variable, c.runtime_folder } });
        EXPECT_EQ(second.exit_code, 0);
        EXPECT_TRUE(second.screenshots.isEmpty()) << "the second copy opened windows";
        EXPECT_EQ(ReadBytes(DataFile()), text);
    }

    // A copy on another file runs beside this one.
    const ProgramRun other = RunTour({ QStringLiteral("--data"), Folder() + "/other.csv" },
        { { runtime_variable, other_runtime } });
    EXPECT_EQ(other.exit_code, 0);
    EXPECT_TRUE(other.screenshots.contains(QStringLiteral("main.png")));

    // This copy kept its lock and saves as before.
    EXPECT_TRUE(QFileInfo::exists(lock));
    ASSERT_TRUE(app->StoreEntry(RecentRows, Entry));
    std::vector<Draw> archive = VariedArchive(400);
    archive.push_back(Entry);
    EXPECT_EQ(ReadBytes(DataFile()), FormatHistoryFile(archive));
}

TEST_F(SavedHistoryTest, AReadOnlyFileIsNeverReplacedAndTheEntryIsSavedOnceItIsWritable)
{
    const std::vector<Draw> archive = VariedArchive(400);
    const std::string text = FormatHistoryFile(archive);
    WriteBytes(DataFile(), text);
    SetPermissions(DataFile(), 0444);
    RunningApp app(DataFile());
    ASSERT_TRUE(app.Started());
    ExpectStore(app.History(), archive);

    for (std::int16_t ring_cursor : { std::int16_t(5), RecentRows }) {
        SCOPED_TRACE(ring_cursor);
        ErrorOutput output;
        EXPECT_FALSE(app->StoreEntry(ring_cursor, Entry));
        const std::vector<std::string> messages = output.MessageLines();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_TRUE(Contains(messages[0],
            QStringLiteral("could not save the history file %1: the file is read-only (its "
                           "permissions are 0444)")
                .arg(DataFile())))
            << messages[0];
        EXPECT_NE(messages[0].find("nothing was changed"), std::string::npos) << messages[0];
        ExpectStore(app.History(), archive);
        EXPECT_EQ(ReadBytes(DataFile()), text);
        EXPECT_EQ(PermissionsOf(DataFile()), mode_t(0444));
        EXPECT_EQ(FolderEntries(Folder()), (QStringList { DataFileName, LockFileName }));
    }

    // Made writable while the program runs, the file takes the entry at the next try.
    SetPermissions(DataFile(), 0644);
    ASSERT_TRUE(app->StoreEntry(RecentRows, Entry));
    std::vector<Draw> saved = archive;
    saved.push_back(Entry);
    EXPECT_EQ(ReadBytes(DataFile()), FormatHistoryFile(saved));
}

TEST_F(SavedHistoryTest, ASavedFileKeepsThePermissionsOfTheFileItReplaces)
{
    // With the usual file mask a new file is 0644; these differ from it both ways.
    const mode_t old_mask = ::umask(022);
    for (mode_t mode : { mode_t(0600), mode_t(0640), mode_t(0664), mode_t(0606) }) {
        SCOPED_TRACE(mode);
        QTemporaryDir folder;
        const QString path = folder.filePath(DataFileName);
        WriteBytes(path, FormatHistoryFile(VariedArchive(400)));
        SetPermissions(path, mode);
        RunningApp app(path);
        ASSERT_TRUE(app.Started());
        ASSERT_TRUE(app->StoreEntry(RecentRows, Entry));
        EXPECT_EQ(Lines(ReadBytes(path)).size(), 402u) << "the file was replaced";
        EXPECT_EQ(PermissionsOf(path), mode);
    }
    ::umask(old_mask);
}

TEST_F(SavedHistoryTest, ASaveThroughALinkReplacesTheLinksTargetAndLeavesTheLink)
{
    const std::vector<Draw> archive = VariedArchive(400);
    enum class Target { Exists, NotYet };
    struct Case {
        const char* name;
        // The link's text, from the link's folder to the real file "real.csv".
        QString link_text;
        // A link on the way: "step.csv" in the link's folder, pointing to the real file.
        bool chain;
        Target target;
    };
    const Case cases[] = {
        { "relative link", QStringLiteral("../target/real.csv"), false, Target::Exists },
        { "absolute link", QString(), false, Target::Exists },
        { "chain of two links", QStringLiteral("step.csv"), true, Target::Exists },
        { "link to a file not made yet", QStringLiteral("../target/real.csv"), false,
            Target::NotYet },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir top;
        const QString links = top.filePath(QStringLiteral("links"));
        const QString targets = top.filePath(QStringLiteral("target"));
        ASSERT_TRUE(QDir().mkdir(links) && QDir().mkdir(targets));
        const QString real = targets + "/real.csv";
        const QString link = links + "/" + DataFileName;
        if (c.target == Target::Exists) {
            WriteBytes(real, FormatHistoryFile(archive));
            SetPermissions(real, 0640);
        }
        const QString link_text = c.link_text.isEmpty() ? real : c.link_text;
        ASSERT_EQ(::symlink(QFile::encodeName(link_text).constData(),
                      QFile::encodeName(link).constData()),
            0);
        if (c.chain) {
            ASSERT_TRUE(QFile::link(QStringLiteral("../target/real.csv"), links + "/step.csv"));
        }
        QStringList link_entries { DataFileName };
        if (c.chain)
            link_entries.append(QStringLiteral("step.csv"));

        std::vector<Draw> saved = c.target == Target::Exists ? archive : StoredArchive();
        {
            ErrorOutput output;
            RunningApp app(link);
            ASSERT_TRUE(app.Started());
            EXPECT_TRUE(output.MessageLines().empty());
            ExpectStore(app.History(), saved);
            EXPECT_EQ(FolderEntries(links), link_entries) << "no lock beside the link";
            EXPECT_TRUE(QFileInfo::exists(real + ".lock")) << "the lock guards the real file";

            ASSERT_TRUE(app->StoreEntry(RecentRows, Entry));
            saved.push_back(Entry);

            // A read-only target is refused by both its names.
            const mode_t mode = PermissionsOf(real);
            SetPermissions(real, 0444);
            ErrorOutput refused;
            EXPECT_FALSE(app->StoreEntry(RecentRows, OtherEntry));
            const std::vector<std::string> messages = refused.MessageLines();
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_TRUE(Contains(messages[0],
                QStringLiteral("could not save the history file %1 (a link to %2): the file is "
                               "read-only")
                    .arg(link, real)))
                << messages[0];
            SetPermissions(real, mode);
        }
        EXPECT_EQ(LinkText(link), link_text) << "the link is left as it was";
        EXPECT_EQ(ReadBytes(real), FormatHistoryFile(saved));
        EXPECT_EQ(FolderEntries(links), link_entries);
        EXPECT_EQ(FolderEntries(targets), QStringList { QStringLiteral("real.csv") });
        if (c.target == Target::Exists) {
            EXPECT_EQ(PermissionsOf(real), mode_t(0640));
        }
    }
}

TEST_F(SavedHistoryTest, ASpreadsheetsCopyOfTheFileLoadsAsThePlainOneAndIsSavedPlain)
{
    const std::vector<Draw> archive = VariedArchive(400);
    // As a spreadsheet may save it: a byte order mark, CR LF, quoted fields with blanks around
    // some of them, and blank lines between the draws and at the end.
    std::string text = "\xEF\xBB\xBF";
    const std::vector<std::string> lines = Lines(FormatHistoryFile(archive));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string line = " \"" + lines[i] + "\"";
        for (std::size_t at = line.find(','); at != std::string::npos; at = line.find(',', at + 4))
            line.replace(at, 1, "\" , \"");
        text += line + (i % 100 == 50 ? "\r\n \r\n" : "\r\n");
    }
    text += "\r\n\r\n";
    WriteBytes(DataFile(), text);

    ErrorOutput output;
    RunningApp app(DataFile());
    ASSERT_TRUE(app.Started());
    EXPECT_TRUE(output.MessageLines().empty());
    ExpectStore(app.History(), archive);
    EXPECT_EQ(FolderEntries(Folder()), (QStringList { DataFileName, LockFileName }))
        << "the file is not moved aside";

    ASSERT_TRUE(app->StoreEntry(RecentRows, Entry));
    std::vector<Draw> saved = archive;
    saved.push_back(Entry);
    EXPECT_EQ(ReadBytes(DataFile()), FormatHistoryFile(saved));
}

TEST_F(SavedHistoryTest, ADataFileThatCannotBeOneIsRefusedAtStartWithCodeTwo)
{
    const QString missing = Folder() + "/missing/" + DataFileName;
    const QString folder_link = Folder() + "/folder-link";
    ASSERT_TRUE(QFile::link(Folder(), folder_link));
    struct Case {
        const char* name;
        QString data_file;
        QString message;
    };
    const Case cases[] = {
        { "an empty name", QString(),
            QStringLiteral("--data needs the name of a history file, and \"\" names none") },
        { "a folder", Folder(),
            QStringLiteral("--data %1 names a folder, not a history file").arg(Folder()) },
        { "a folder with a slash", Folder() + "/",
            QStringLiteral("--data %1/ names a folder, not a history file").arg(Folder()) },
        { "a link to a folder", folder_link,
            QStringLiteral("--data %1 names a folder, not a history file").arg(folder_link) },
        { "a file in a missing folder", missing,
            QStringLiteral("--data %1: the folder %2/missing does not exist")
                .arg(missing, Folder()) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ProgramRun run = RunTour({ QStringLiteral("--data"), c.data_file });
        EXPECT_EQ(run.exit_code, 2);
        ASSERT_EQ(run.error_lines.size(), 1u);
        EXPECT_EQ(run.error_lines[0], "quorvane-lottery-analyzer: " + c.message.toStdString());
        EXPECT_TRUE(run.screenshots.isEmpty()) << "a window was opened";
    }
    EXPECT_EQ(FolderEntries(Folder()), QStringList { QStringLiteral("folder-link") })
        << "nothing was written";
}

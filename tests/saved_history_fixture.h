// What the tests of the saved history share: a temporary folder for the file, varied archives,
// the program's messages on standard error, the application started on a file, a writer that
// fails at a chosen step, and runs of the program itself.
#pragma once

#include "app/analyzer_app.h"
#include "app_fixture.h"
#include "history/draw_history.h"
#include "history/history_file.h"
#include "history/saved_history.h"
#include "lock_probe.h"
#include "platform/file_checks.h"
#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <climits>
#include <cstring>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <optional>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace qv {

inline const QString Program = QStringLiteral(QV_PROGRAM_PATH);
inline const QString DataFileName = QStringLiteral("draws.csv");
// The lock a running copy holds beside its history file.
inline const QString LockFileName = QStringLiteral("draws.csv.lock");

inline constexpr history::Draw LatestStoredDraw { 14, 27, 29, 32, 36 }; // archive draw 705
inline constexpr history::Draw Entry { 1, 2, 3, 4, 5 };
inline constexpr history::Draw OtherEntry { 36, 7, 8, 9, 10 };

inline bool RunningAsRoot() { return ::geteuid() == 0; }

// Draw t holds five different numbers that tell t apart modulo 36, in no sorted order.
inline std::vector<history::Draw> VariedArchive(int count)
{
    std::vector<history::Draw> archive(static_cast<std::size_t>(count));
    for (std::size_t t = 0; t < archive.size(); ++t)
        for (std::size_t k = 0; k < 5; ++k)
            archive[t][k] = std::uint8_t((t + 7 * k) % 36 + 1);
    return archive;
}

inline std::string Joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

inline QStringList FolderEntries(const QString& folder)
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
        : app_(std::make_unique<app::AnalyzerApp>())
    {
        app_->SetDataFile(platform::NativeName(data_file));
        started_ = app_->Start() == platform::Application::StartResult::Started;
        platform::Settle();
    }
    ~RunningApp()
    {
        app_.reset();
        platform::Settle();
    }

    bool Started() const { return started_; }
    app::AnalyzerApp* operator->() { return app_.get(); }
    history::DrawHistory& History() { return app_->History(); }

private:
    std::unique_ptr<app::AnalyzerApp> app_;
    bool started_ = false;
};

inline void ExpectStore(
    const history::DrawHistory& actual, const std::vector<history::Draw>& archive)
{
    history::DrawHistory expected = history::DrawHistory::FromArchive(archive);
    expected.BuildRecentDraws();
    ASSERT_EQ(actual.ArchiveCount(), expected.ArchiveCount());
    EXPECT_EQ(actual.TotalDraws(), expected.TotalDraws());
    EXPECT_EQ(actual.RingHead(), expected.RingHead());
    EXPECT_EQ(actual.RingWraps(), expected.RingWraps());
    for (std::int16_t i = 0; i < expected.ArchiveCount(); ++i)
        ASSERT_EQ(actual.ArchiveDraw(i), expected.ArchiveDraw(i)) << "archive draw " << i;
    for (std::int16_t k = 1; k <= history::RingSize; ++k)
        ASSERT_EQ(actual.RingSlot(k), expected.RingSlot(k)) << "ring slot " << k;
    for (std::int16_t r = 1; r <= history::RecentRows; ++r)
        ASSERT_EQ(actual.RecentDraw(r), expected.RecentDraw(r)) << "row " << r;
}

inline void ExpectBuiltInHistory(const history::DrawHistory& history)
{
    EXPECT_EQ(history.TotalDraws(), history::StoredArchiveCount);
    EXPECT_EQ(history.ArchiveCount(), history::StoredArchiveCount);
    EXPECT_EQ(history.ArchiveDraw(705), LatestStoredDraw);
    EXPECT_EQ(history.RecentDraw(312), LatestStoredDraw);
}

inline bool Contains(const std::string& text, const QString& part)
{
    return text.find(part.toStdString()) != std::string::npos;
}

// FolderSync: the rename is done, then the folder is not synced.
enum class Step { Open, Write, Flush, Rename, FolderSync };

inline const char* StepName(Step step)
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
    case Step::FolderSync:
        return "folder sync";
    }
    return "";
}

// The real writer, except that one step fails. With Cleanup::No the failed save also leaves its
// temporary file behind, as a copy that died at that moment would.
class FailingWriter final : public history::HistoryWriter {
public:
    enum class Cleanup { Yes, No };

    FailingWriter(Step failing, Cleanup cleanup)
        : failing_(failing)
        , cleanup_(cleanup)
        , real_(history::MakeFileWriter())
    {
    }

    history::Result<void, QString> Open(
        const std::filesystem::path& path, std::optional<history::ReplacedFile> replaced) override
    {
        if (failing_ == Step::Open)
            return Simulated(Step::Open);
        return real_->Open(path, replaced);
    }
    history::Result<void, QString> Write(const QByteArray& bytes) override
    {
        if (failing_ == Step::Write) {
            // A disk that fills up takes part of the bytes first.
            [[maybe_unused]] const history::Result<void, QString> part
                = real_->Write(bytes.first(bytes.size() / 2));
            return Simulated(Step::Write);
        }
        return real_->Write(bytes);
    }
    history::Result<void, QString> Flush() override
    {
        if (failing_ == Step::Flush)
            return Simulated(Step::Flush);
        return real_->Flush();
    }
    history::Result<history::Written, QString> Rename(
        const std::filesystem::path& from, const std::filesystem::path& to) override
    {
        if (failing_ == Step::Rename)
            return Simulated(Step::Rename);
        history::Result<history::Written, QString> renamed = real_->Rename(from, to);
        if (renamed && failing_ == Step::FolderSync)
            renamed.value().warning = Simulated(Step::FolderSync);
        return renamed;
    }
    void Discard(const std::filesystem::path& path) override
    {
        if (cleanup_ == Cleanup::Yes)
            real_->Discard(path);
    }

private:
    static QString Simulated(Step step)
    {
        return QStringLiteral("simulated %1 failure").arg(QString::fromLatin1(StepName(step)));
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
inline Damage FileOf(int count)
{
    return [count](std::vector<std::string>& lines) {
        lines = Lines(history::FormatHistoryFile(VariedArchive(count)));
    };
}

struct TourRun : ProcessRun {
    QStringList screenshots; // what the tour wrote: empty when no window was opened
};

// Runs the program's screenshot tour, which ends by itself once it has opened every window.
// `environment` changes the test's own environment: a value of nothing removes the variable.
inline TourRun RunTour(const QStringList& arguments,
    const std::vector<std::pair<QString, std::optional<QString>>>& environment = {})
{
    QTemporaryDir shots;
    TourRun run { RunProcess(Program,
                      arguments + QStringList { QStringLiteral("--screenshots"), shots.path() },
                      { .environment = environment }),
        {} };
    if (run.finished)
        run.screenshots = QDir(shots.path()).entryList(QDir::Files);
    return run;
}

// What a symbolic link says, or "" when the path is no link.
inline QString LinkText(const QString& path)
{
    char text[PATH_MAX];
    const ssize_t length = ::readlink(QFile::encodeName(path).constData(), text, sizeof text);
    return length > 0 ? QFile::decodeName(QByteArray(text, qsizetype(length))) : QString();
}

// Files that are not regular files, made in the test's own folder: a character device is made as
// the null device's twin (only root may make one), a socket stays behind its closed listener.
enum class SpecialFile { NamedPipe, CharacterDevice, Socket };

inline const char* KindName(SpecialFile kind)
{
    switch (kind) {
    case SpecialFile::NamedPipe:
        return "a named pipe";
    case SpecialFile::CharacterDevice:
        return "a character device";
    case SpecialFile::Socket:
        return "a socket";
    }
    return "";
}

inline mode_t FileType(SpecialFile kind)
{
    switch (kind) {
    case SpecialFile::NamedPipe:
        return S_IFIFO;
    case SpecialFile::CharacterDevice:
        return S_IFCHR;
    case SpecialFile::Socket:
        return S_IFSOCK;
    }
    return 0;
}

// Makes it; false (and the reason in `why`) when this user may not.
inline bool MakeSpecialFile(const QString& path, SpecialFile kind, std::string& why)
{
    const QByteArray name = QFile::encodeName(path);
    int made = -1;
    switch (kind) {
    case SpecialFile::NamedPipe:
        made = ::mkfifo(name.constData(), 0666);
        break;
    case SpecialFile::CharacterDevice:
        made = ::mknod(name.constData(), S_IFCHR | 0666, makedev(1, 3));
        break;
    case SpecialFile::Socket: {
        const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        if (listener >= 0 && std::size_t(name.size()) < sizeof address.sun_path) {
            std::memcpy(address.sun_path, name.constData(), std::size_t(name.size()));
            made = ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        }
        if (listener >= 0)
            ::close(listener);
        break;
    }
    }
    if (made != 0)
        why = std::string("cannot make ") + KindName(kind) + ": " + std::strerror(errno);
    return made == 0;
}

// The type bits of what the name stands for itself (a link is not followed), 0 when nothing.
inline mode_t TypeOf(const QString& path)
{
    struct stat status { };
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return 0;
    return status.st_mode & S_IFMT;
}

inline mode_t PermissionsOf(const QString& path)
{
    struct stat status { };
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return mode_t(-1);
    return status.st_mode & 07777;
}

inline void SetPermissions(const QString& path, mode_t mode)
{
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0) << qPrintable(path);
}

} // namespace qv

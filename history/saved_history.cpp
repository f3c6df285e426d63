// SavedHistory: reading the history file at start, keeping a bad one aside, and the atomic,
// durable save through POSIX calls.
#include "history/saved_history.h"

#include "history/history_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

const QString DataFileName = QStringLiteral("draws.csv");
const QString TemporarySuffix = QStringLiteral(".saving");
const QString DamagedSuffix = QStringLiteral(".damaged-");
const QString DamagedStampFormat = QStringLiteral("yyyyMMdd-HHmmss");
constexpr int MaxDamagedNames = 1000;

QByteArray NativePath(const QString& path)
{
    return QFile::encodeName(path);
}

QString FileName(const QString& path)
{
    return QFileInfo(path).fileName();
}

QString SystemError(int error)
{
    return qt_error_string(error);
}

// Writes through file descriptors so that the file and its folder can be synced.
class PosixFileWriter final : public HistoryWriter {
public:
    ~PosixFileWriter() override { CloseFile(); }

    bool Open(const QString& path, QString& reason) override
    {
        CloseFile();
        // O_NOFOLLOW: the temporary name is ours; a link planted there is not followed.
        fd_ = ::open(NativePath(path).constData(),
            O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd_ >= 0)
            return true;
        // errno first: building the file name may make system calls of its own.
        const int error = errno;
        reason = QStringLiteral("cannot create %1: %2").arg(FileName(path), SystemError(error));
        return false;
    }

    bool Write(const QByteArray& bytes, QString& reason) override
    {
        const char* data = bytes.constData();
        qsizetype left = bytes.size();
        while (left > 0) {
            const ssize_t written = ::write(fd_, data, std::size_t(left));
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0) {
                // A write that takes nothing without an error means the device is full.
                const int error = written < 0 ? errno : ENOSPC;
                reason = QStringLiteral("cannot write the new file: %1").arg(SystemError(error));
                return false;
            }
            data += written;
            left -= written;
        }
        return true;
    }

    bool Flush(QString& reason) override
    {
        if (::fsync(fd_) != 0) {
            reason
                = QStringLiteral("cannot write the new file to disk: %1").arg(SystemError(errno));
            return false;
        }
        // close can report a failed write-back on some file systems.
        const int closed = ::close(fd_);
        fd_ = -1;
        if (closed != 0) {
            reason = QStringLiteral("cannot close the new file: %1").arg(SystemError(errno));
            return false;
        }
        return true;
    }

    bool Rename(const QString& from, const QString& to, QString& reason) override
    {
        if (::rename(NativePath(from).constData(), NativePath(to).constData()) != 0) {
            const int error = errno;
            reason = QStringLiteral("cannot rename %1 to %2: %3")
                         .arg(FileName(from), FileName(to), SystemError(error));
            return false;
        }
        // The rename is durable only once the folder entry is on disk.
        const QString folder = QFileInfo(to).absolutePath();
        const int folder_fd
            = ::open(NativePath(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folder_fd < 0 || ::fsync(folder_fd) != 0) {
            const int error = errno;
            reason = QStringLiteral("its folder could not be written to disk: %1")
                         .arg(SystemError(error));
        }
        if (folder_fd >= 0)
            ::close(folder_fd);
        return true;
    }

    void Discard(const QString& path) override
    {
        CloseFile();
        ::unlink(NativePath(path).constData());
    }

private:
    void CloseFile()
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }

    int fd_ = -1;
};

// Renames without ever replacing an existing file: renameat2 where the file system knows
// RENAME_NOREPLACE, else a hard link (which refuses an existing name) and unlinking the old name.
bool RenameNoReplace(const QString& from, const QString& to, int& error)
{
    const QByteArray source = NativePath(from);
    const QByteArray target = NativePath(to);
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE)
        == 0)
        return true;
    error = errno;
    if (error != EINVAL && error != ENOSYS && error != ENOTSUP)
        return false;
    if (::link(source.constData(), target.constData()) != 0) {
        error = errno;
        return false;
    }
    ::unlink(source.constData());
    return true;
}

} // namespace

std::unique_ptr<HistoryWriter> MakeFileWriter()
{
    return std::make_unique<PosixFileWriter>();
}

std::optional<QString> MoveDamagedFile(const QString& path, const QDateTime& when, QString& reason)
{
    const QString base = path + DamagedSuffix + when.toString(DamagedStampFormat);
    for (int attempt = 1; attempt <= MaxDamagedNames; ++attempt) {
        const QString candidate = attempt == 1 ? base : base + QStringLiteral("-%1").arg(attempt);
        int error = 0;
        if (RenameNoReplace(path, candidate, error))
            return candidate;
        if (error != EEXIST) {
            reason = SystemError(error);
            return std::nullopt;
        }
    }
    reason = QStringLiteral("every name up to %1-%2 is taken")
                 .arg(FileName(base), QString::number(MaxDamagedNames));
    return std::nullopt;
}

SavedHistory::SavedHistory(const QString& path, MakeFolder make_folder)
    : path_(QFileInfo(path).absoluteFilePath())
    , make_folder_(make_folder)
    , writer_(MakeFileWriter())
{
}

QString SavedHistory::DefaultPath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(DataFileName);
}

void SavedHistory::SetWriter(std::unique_ptr<HistoryWriter> writer)
{
    writer_ = std::move(writer);
}

SavedHistory::Loaded SavedHistory::Load()
{
    if (!QFileInfo::exists(path_))
        return {};
    QFile file(path_);
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly))
        // No valid file is larger; the parser reports a fault before it reaches the cut.
        bytes = file.read(qint64(MaxHistoryFileSize) + 1);
    if (!file.isOpen() || file.error() != QFileDevice::NoError) {
        saving_blocked_reason_
            = QStringLiteral("saving is off for this run because the history file %1 could not be "
                             "read at start")
                  .arg(path_);
        return { std::nullopt,
            QStringLiteral("the history file %1 cannot be read (%2); the built-in history is "
                           "used, and saving is off for this run so that the file is not replaced")
                .arg(path_, file.errorString()) };
    }

    auto parsed = ParseHistoryFile(std::string_view(bytes.constData(), std::size_t(bytes.size())));
    if (auto* draws = std::get_if<std::vector<Draw>>(&parsed))
        return { DrawHistory::FromArchive(std::move(*draws)), QString() };

    const auto& fault = std::get<HistoryFileFault>(parsed);
    // One arg call for all three: a second call would also replace a "%2" in the path.
    const QString damage
        = QStringLiteral("the history file %1 is damaged at line %2: %3")
              .arg(path_, QString::number(fault.line), QString::fromStdString(fault.what));
    QString reason;
    if (std::optional<QString> moved = MoveDamagedFile(path_, QDateTime::currentDateTime(), reason))
        return { std::nullopt,
            damage
                + QStringLiteral("; it was moved to %1 and the built-in history is used")
                      .arg(*moved) };
    saving_blocked_reason_ = QStringLiteral("saving is off for this run because the damaged "
                                            "history file %1 could not be moved aside")
                                 .arg(path_);
    return { std::nullopt,
        damage
            + QStringLiteral("; it could not be moved aside (%1), so the built-in history is used "
                             "and saving is off for this run so that the file is not replaced")
                  .arg(reason) };
}

bool SavedHistory::Save(const DrawHistory& history, QString& reason)
{
    reason.clear();
    if (!SavingAllowed()) {
        reason = saving_blocked_reason_;
        return false;
    }
    const QString folder = QFileInfo(path_).absolutePath();
    if (make_folder_ == MakeFolder::Yes)
        QDir().mkpath(folder); // a failure shows when the file is created
    const QString temporary = path_ + TemporarySuffix;
    const QByteArray bytes = QByteArray::fromStdString(FormatHistoryFile(ArchiveOf(history)));

    QString step;
    bool saved = writer_->Open(temporary, step);
    if (saved) {
        saved = writer_->Write(bytes, step) && writer_->Flush(step)
            && writer_->Rename(temporary, path_, step);
        if (!saved)
            writer_->Discard(temporary);
    }
    if (!saved) {
        reason = QStringLiteral("could not save the history file %1: %2").arg(path_, step);
        return false;
    }
    if (!step.isEmpty())
        reason = QStringLiteral("the history file %1 was saved, but %2").arg(path_, step);
    return true;
}

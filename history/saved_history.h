// SavedHistory: the history file on disk. Loading it at start with damaged and unreadable files
// kept aside, and saving it atomically and durably through a replaceable writer.
#pragma once

#include "history/draw_history.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <memory>
#include <optional>

// The steps of writing a file durably. Each step returns false and sets `reason` (a short text
// for a message, the system's error text in it) when it fails. Tests replace the writer to make
// a chosen step fail.
class HistoryWriter {
public:
    virtual ~HistoryWriter() = default;
    // Creates the file, or empties it if it exists, for writing.
    virtual bool Open(const QString& path, QString& reason) = 0;
    // Writes all the bytes to the open file.
    virtual bool Write(const QByteArray& bytes, QString& reason) = 0;
    // Makes the written bytes durable (fsync) and closes the file.
    virtual bool Flush(QString& reason) = 0;
    // Renames `from` over `to` in one step, then makes the rename durable by syncing the folder.
    // Once the rename is done the new file is in place whatever the folder sync says: it returns
    // true then and puts a folder sync failure into `reason` as a warning.
    virtual bool Rename(const QString& from, const QString& to, QString& reason) = 0;
    // Closes the file if it is still open and removes it: what a failed save leaves behind.
    virtual void Discard(const QString& path) = 0;
};

// The writer the program uses: plain POSIX calls with fsync on the file and on its folder.
std::unique_ptr<HistoryWriter> MakeFileWriter();

// Renames a damaged file to PATH.damaged-YYYYMMDD-HHMMSS (local time `when`) beside it, never
// replacing a file: if that name is taken it tries PATH.damaged-YYYYMMDD-HHMMSS-2, -3, ... The
// new path, or nothing when the file could not be moved (then `reason` says why).
std::optional<QString> MoveDamagedFile(const QString& path, const QDateTime& when, QString& reason);

class SavedHistory {
public:
    // Whether saving may create the file's folder: the program's own data folder is made on the
    // first save; a folder that the user named must exist.
    enum class MakeFolder { No, Yes };

    SavedHistory(const QString& path, MakeFolder make_folder);

    // The user's application data folder, draws.csv.
    static QString DefaultPath();

    const QString& Path() const { return path_; }

    struct Loaded {
        // The history read from the file; nothing when the built-in one is to be used.
        std::optional<DrawHistory> history;
        // What the user is told, one line naming the file; empty when all went well.
        QString message;
    };
    // Reads and checks the file. No file: nothing and no message. A damaged file is moved aside
    // with MoveDamagedFile and the message says where to. A file that exists but cannot be read is
    // left where it is and saving is turned off for this run, so that it is not replaced.
    Loaded Load();

    // Whether the file may be replaced in this run, and if not why.
    bool SavingAllowed() const { return saving_blocked_reason_.isEmpty(); }

    // Writes `history` as the whole file: a temporary file PATH.saving in the same folder, written
    // and synced, then renamed over the old file and the folder synced. A crash at any moment
    // leaves the old file or the new one. False when it failed (saving turned off, the folder
    // missing or not writable, the disk full...), with `reason` one line naming the file; the
    // old file is then untouched. True with a non-empty `reason` is a warning: the file was
    // replaced but its folder could not be synced.
    bool Save(const DrawHistory& history, QString& reason);

    void SetWriter(std::unique_ptr<HistoryWriter> writer);

private:
    QString path_;
    MakeFolder make_folder_;
    QString saving_blocked_reason_;
    std::unique_ptr<HistoryWriter> writer_;
};

// Reading the history file or the built-in block for a subcommand, without changing any file.
#include "cli/history_source.h"

#include "cli/arguments.h"
#include "history/history_file.h"

#include <QFile>
#include <QFileInfo>
#include <span>
#include <variant>

namespace {

// The built-in block, compiled into the program as a resource, as the windows read it.
const QString HistoryResource = QStringLiteral(":/resources/history.bin");

} // namespace

std::unique_ptr<SavedHistory> OpenHistoryFile(const std::optional<std::string>& data_file)
{
    if (!data_file)
        return std::make_unique<SavedHistory>(
            SavedHistory::DefaultPath(), SavedHistory::MakeFolder::Yes);
    const QString path = QString::fromStdString(*data_file);
    if (std::optional<QString> fault = SavedHistory::NamedFileFault(path))
        throw UsageError(fault->toStdString());
    return std::make_unique<SavedHistory>(path, SavedHistory::MakeFolder::No);
}

std::vector<Draw> BuiltInArchive()
{
    QFile file(HistoryResource);
    if (!file.open(QIODevice::ReadOnly))
        throw DataError("the built-in draw history is missing from the program");
    const QByteArray bytes = file.readAll();
    auto parsed = DrawHistory::FromImage(std::span(
        reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size())));
    if (auto* error = std::get_if<HistoryError>(&parsed))
        throw DataError("the built-in draw history is damaged: " + error->message);
    return ArchiveOf(std::get<DrawHistory>(parsed));
}

LoadedHistory LoadHistory(const SavedHistory& file)
{
    const std::string path = file.Path().toStdString();
    if (!QFileInfo::exists(file.RealPath()))
        return { BuiltInArchive(), "the built-in history" };
    QFile input(file.RealPath());
    QByteArray bytes;
    if (input.open(QIODevice::ReadOnly))
        // No valid file is larger; the parser reports a fault before it reaches the cut.
        bytes = input.read(qint64(MaxHistoryFileSize) + 1);
    if (!input.isOpen() || input.error() != QFileDevice::NoError)
        throw DataError("the history file " + path + " cannot be read ("
            + input.errorString().toStdString() + ")");
    auto parsed = ParseHistoryFile(std::string_view(bytes.constData(), std::size_t(bytes.size())));
    if (auto* fault = std::get_if<HistoryFileFault>(&parsed))
        throw DataError("the history file " + path + " is damaged at line "
            + std::to_string(fault->line) + ": " + fault->what + "; it is left as it is");
    return { std::move(std::get<std::vector<Draw>>(parsed)), "the history file " + path };
}

// Copying and saving pictures: the clipboard, the file dialog and QSaveFile.
#include "platform/picture_export.h"

#include "platform/file_checks.h"
#include "platform/message_box.h"
#include "platform/window.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QImageWriter>
#include <QMessageBox>
#include <QMimeData>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

const char* const PngMimeType = "image/png";

SaveNameChooser& Chooser()
{
    static SaveNameChooser chooser;
    return chooser;
}

} // namespace

QString AskForSaveName(
    QWidget* owner, const QString& caption, const QString& proposed_path, const QString& filter)
{
    if (const SaveNameChooser& chooser = Chooser())
        return chooser(owner, proposed_path);
    return QFileDialog::getSaveFileName(owner, caption, proposed_path, filter);
}

// A file dialog would fall back to the working folder for a missing folder.
QString UserFolder(QStandardPaths::StandardLocation kind)
{
    QString folder = QStandardPaths::writableLocation(kind);
    if (!folder.isEmpty() && QDir().mkpath(folder))
        return folder;
    return QDir::homePath();
}

// Told without waiting in a nested event loop: the box is modal, and the caller goes on.
void ReportSaveFailure(QWidget* owner, const QString& caption, const QString& what,
    const QString& path, const QString& reason)
{
    // Owned by the window the owner is or belongs to and centred on its client area, as every
    // message box.
    Window* window = dynamic_cast<Window*>(owner ? owner->window() : nullptr);
    QMessageBox* box = MakeMessageBox(window, MessageKind::Warning, caption,
        MessageSentence(QStringLiteral("%1 could not be saved to %2: %3")
                            .arg(what, QDir::toNativeSeparators(path), reason),
            QStringLiteral("Choose another folder or name, or make room on the disk, and save "
                           "again.")))
                           .release();
    if (!window)
        box->setParent(owner, box->windowFlags());
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->show();
}

QByteArray PngData(const QImage& picture)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "png").write(picture);
    return bytes;
}

void CopyPicture(const QImage& picture)
{
    auto* data = new QMimeData;
    data->setImageData(picture);
    data->setData(QString::fromLatin1(PngMimeType), PngData(picture));
    QApplication::clipboard()->setMimeData(data);
}

bool WritePng(const QImage& picture, const QString& path, QString& reason)
{
    if (std::optional<QString> fault = WriteTargetFault(path)) {
        reason = *fault;
        return false;
    }
    // The file the checked links lead to, so that the save follows no link of its own.
    QSaveFile file(LinkChainEnd(path));
    if (!file.open(QIODevice::WriteOnly)) {
        reason = file.errorString();
        return false;
    }
    QImageWriter writer(&file, "png");
    if (!writer.write(picture)) {
        reason = writer.errorString();
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        reason = file.errorString();
        return false;
    }
    return true;
}

bool WriteWholeFile(const QByteArray& bytes, const QString& path, QString& reason)
{
    if (std::optional<QString> fault = WriteTargetFault(path)) {
        reason = *fault;
        return false;
    }
    QSaveFile file(LinkChainEnd(path));
    if (!file.open(QIODevice::WriteOnly)) {
        reason = file.errorString();
        return false;
    }
    if (file.write(bytes) != bytes.size()) {
        reason = file.errorString();
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        reason = file.errorString();
        return false;
    }
    return true;
}

void SetSaveNameChooser(SaveNameChooser chooser) { Chooser() = std::move(chooser); }

bool SavePicture(QWidget* owner, const QImage& picture, const QString& file_name)
{
    const QString path = AskForSaveName(owner, QStringLiteral("Save Picture"),
        QDir(UserFolder(QStandardPaths::PicturesLocation)).filePath(file_name),
        QStringLiteral("PNG pictures (*.png)"));
    if (path.isEmpty())
        return false;
    QString reason;
    if (WritePng(picture, path, reason))
        return true;
    ReportSaveFailure(
        owner, QStringLiteral("Save Picture"), QStringLiteral("the picture"), path, reason);
    return false;
}

// The checks before a file is written: the rule for links in shared folders, and pictures (Save
// Picture and the screenshot tour) written only as regular files and never through a stranger's
// link.
#include "platform/file_checks.h"
#include "platform/picture_export.h"
#include "shared_folder.h"
#include "test_support.h"

#include <QApplication>
#include <QFileInfo>
#include <QImage>
#include <QMessageBox>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

constexpr uid_t User = 1000;
constexpr uid_t Root = 0;
constexpr uid_t Stranger = 2000;

QImage SmallPicture()
{
    QImage picture(4, 3, QImage::Format_RGB32);
    picture.fill(Qt::red);
    return picture;
}

mode_t KindOf(const QString& path)
{
    struct stat status { };
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return 0;
    return status.st_mode & S_IFMT;
}

// A socket bound at `path`; the descriptor stays open for the test's life.
void MakeSocket(const QString& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    ASSERT_LT(std::size_t(name.size()), sizeof address.sun_path);
    std::copy(name.begin(), name.end(), address.sun_path);
    ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
}

} // namespace

TEST(LinkRule, AStrangersLinkInAWorldWritableStickyFolderIsNotFollowed)
{
    struct Case {
        const char* name;
        LinkPlace place;
        uid_t user;
        bool followed;
    };
    const Case cases[] = {
        { "the user's own link in /tmp", { User, Root, 041777 }, User, true },
        { "a stranger's link in /tmp", { Stranger, Root, 041777 }, User, false },
        { "a stranger's link in /tmp, followed by the superuser", { Stranger, Root, 041777 }, Root,
            false },
        { "the folder owner's link in a shared folder", { Stranger, Stranger, 041777 }, User,
            true },
        { "the superuser's link in /tmp", { Root, Root, 041777 }, User, true },
        { "a stranger's link in a world-writable folder that is not sticky",
            { Stranger, Root, 040777 }, User, true },
        { "a stranger's link in a sticky folder only its group may write",
            { Stranger, Root, 041770 }, User, true },
        { "a stranger's link in the user's own folder", { Stranger, User, 040755 }, User, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MayFollowLink(c.place, c.user), c.followed);
    }
}

TEST(PictureTarget, OnlyARegularFileIsWrittenAndWhatStandsThereIsNamed)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    struct Case {
        const char* name;
        std::function<void(const QString& path)> make;
        mode_t kind; // what stands at the path afterwards: the picture's file when written
        const char* refusal; // nothing when the picture is written
    };
    const Case cases[] = {
        { "a file not there yet", [](const QString&) {}, S_IFREG, nullptr },
        { "a file to replace", [](const QString& path) { WriteAll(path, "old"); }, S_IFREG,
            nullptr },
        { "a folder", [](const QString& path) { ASSERT_TRUE(QDir().mkdir(path)); }, S_IFDIR,
            "it is a folder, not a file" },
        { "a named pipe",
            [](const QString& path) {
                ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0644), 0);
            },
            S_IFIFO, "it is a named pipe, not a file" },
        { "a socket", MakeSocket, S_IFSOCK, "it is a socket, not a file" },
        { "a link to a named pipe",
            [&](const QString& path) {
                const QString pipe = path + ".pipe";
                ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0644), 0);
                MakeLink(pipe, path, ::geteuid());
            },
            S_IFLNK, "it leads to %1.pipe, which is a named pipe, not a file" },
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = folder.filePath(QStringLiteral("picture-%1.png").arg(++index));
        c.make(path);
        QString reason;
        const bool written = WritePng(SmallPicture(), NativeName(path), reason);
        EXPECT_EQ(KindOf(path), c.kind);
        if (!c.refusal) {
            EXPECT_TRUE(written) << qPrintable(reason);
            EXPECT_EQ(QImage(path, "PNG"), SmallPicture());
            continue;
        }
        EXPECT_FALSE(written);
        EXPECT_EQ(reason, QString::fromLatin1(c.refusal).arg(path));
    }
}

// A device of the test's own making (never one of the system's).
TEST(PictureTarget, ADeviceIsRefusedAndLeftAsItIs)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("device.png"));
    // The numbers of the null device: writing to it would lose the picture without a word.
    if (::mknod(QFile::encodeName(path).constData(), S_IFCHR | 0666, makedev(1, 3)) != 0)
        GTEST_SKIP() << "this system lets no device be made here";
    QString reason;
    EXPECT_FALSE(WritePng(SmallPicture(), NativeName(path), reason));
    EXPECT_EQ(reason, QStringLiteral("it is a character device, not a file"));
    EXPECT_EQ(KindOf(path), mode_t(S_IFCHR));
}

// The message of Save Picture names the file and what stands there.
TEST(PictureTarget, SavePictureSaysWhatStandsAtTheChosenName)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("pipe.png"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0644), 0);
    SetSaveNameChooser([&](QWidget*, const QString&) { return path; });
    QWidget owner;
    EXPECT_FALSE(SavePicture(&owner, SmallPicture(), QStringLiteral("pipe.png")));
    SetSaveNameChooser(nullptr);
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(),
        QStringLiteral("The picture could not be saved to %1: it is a named pipe, not a file. "
                       "Choose another folder or name, or make room on the disk, and save again.")
            .arg(path));
    QTest::keyClick(box, Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([] { return QApplication::activeModalWidget() == nullptr; }));
    EXPECT_EQ(KindOf(path), mode_t(S_IFIFO));
}

TEST(PictureTarget, AStrangersLinkInASharedFolderIsNotFollowedTheUsersOwnIs)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "a link of another user can only be made by the superuser";
    QTemporaryDir top;
    ASSERT_TRUE(top.isValid());
    const QString shared = top.filePath(QStringLiteral("shared"));
    MakeSharedFolder(shared);
    const QString target = top.filePath(QStringLiteral("victim"));
    WriteAll(target, "precious");

    const QString planted = shared + "/main.png";
    MakeLink(target, planted, StrangerUid);
    QString reason;
    EXPECT_FALSE(WritePng(SmallPicture(), NativeName(planted), reason));
    EXPECT_EQ(reason,
        QStringLiteral("it is a symbolic link that another user (uid %1) made in the shared "
                       "folder %2, and such a link is not followed")
            .arg(StrangerUid)
            .arg(shared));
    // A chain that passes through the stranger's link is refused at that link.
    const QString own = shared + "/own.png";
    MakeLink(planted, own, ::geteuid());
    EXPECT_FALSE(WritePng(SmallPicture(), NativeName(own), reason));
    EXPECT_TRUE(reason.startsWith(QStringLiteral("it leads through %1, a symbolic link that "
                                                 "another user")
                                      .arg(planted)))
        << qPrintable(reason);
    EXPECT_EQ(ReadAll(target), "precious");

    ASSERT_TRUE(QFile::remove(planted));
    MakeLink(target, planted, ::geteuid());
    EXPECT_TRUE(WritePng(SmallPicture(), NativeName(own), reason)) << qPrintable(reason);
    EXPECT_EQ(QImage(target, "PNG"), SmallPicture());
    EXPECT_EQ(KindOf(planted), mode_t(S_IFLNK)) << "the links are left as they are";
    EXPECT_EQ(KindOf(own), mode_t(S_IFLNK));
}

// The tour writes every other picture, says which ones it could not write and why, and ends with
// code 1; the pipe is not opened (the tour would wait on it for ever) and the link's target is
// left alone.
TEST(PictureTarget, TheTourWritesNoPictureIntoAPipeOrThroughAStrangersLink)
{
    QTemporaryDir top;
    ASSERT_TRUE(top.isValid());
    const QString shots = top.filePath(QStringLiteral("shots"));
    MakeSharedFolder(shots);
    const QString pipe = shots + "/main.png";
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0644), 0);
    const bool root = ::geteuid() == 0;
    const QString target = top.filePath(QStringLiteral("victim"));
    WriteAll(target, "precious");
    if (root)
        MakeLink(target, shots + "/about.png", StrangerUid);

    QProcess program;
    program.start(QStringLiteral(QV_PROGRAM_PATH),
        { QStringLiteral("--data"), top.filePath(QStringLiteral("draws.csv")),
            QStringLiteral("--screenshots"), shots });
    ASSERT_TRUE(program.waitForFinished(60000));
    EXPECT_EQ(program.exitCode(), 1);
    const std::string errors = program.readAllStandardError().toStdString();
    EXPECT_NE(
        errors.find("could not write " + pipe.toStdString() + ": it is a named pipe, not a file"),
        std::string::npos)
        << errors;
    EXPECT_EQ(KindOf(pipe), mode_t(S_IFIFO));
    if (root) {
        EXPECT_NE(errors.find("could not write " + shots.toStdString()
                      + "/about.png: it is a symbolic link that another user"),
            std::string::npos)
            << errors;
        EXPECT_EQ(ReadAll(target), "precious");
    }
    EXPECT_EQ(KindOf(shots + "/frequency-analyzer.png"), mode_t(S_IFREG));
}

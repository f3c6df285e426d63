// The program as a whole process: one running copy, a crashed copy's lock, the screenshot
// tour, the command line.
#include "core_support.h"
#include "gfx/surface.h"
#include "lock_probe.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace qv::gfx {

namespace {

const QString Program = QStringLiteral(QV_PROGRAM_PATH);

// The lock beside the program's own history file, in the data folder the test run set.
QString LockFilePath()
{
    return QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME"))
        + QStringLiteral("/quorvane-lottery-analyzer/draws.csv.lock");
}

// Waits as long as RunProcess does by default: the screenshot tour under AddressSanitizer takes
// about a minute on two cores with another tour beside it.
ProcessRun RunToEnd(const QStringList& arguments)
{
    return RunProcess(Program, arguments, { .merged = true });
}

} // namespace

TEST(Program, ASecondCopyEndsAtOnceWithCodeZeroAndShowsNothing)
{
    QProcess first;
    first.start(Program, {});
    ASSERT_TRUE(first.waitForStarted());
    ASSERT_TRUE(WaitForLock(first, LockFilePath()));

    QTemporaryDir folder;
    const ProcessRun second = RunToEnd({ QStringLiteral("--screenshots"), folder.path() });
    EXPECT_TRUE(second.finished);
    EXPECT_EQ(second.exit_code, 0) << "it ended by itself, without a crash, with code 0";
    EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files).isEmpty())
        << "the second copy opened windows";
    EXPECT_EQ(first.state(), QProcess::Running);

    first.kill();
    first.waitForFinished();
}

TEST(Program, ALockLeftByACrashedCopyDoesNotKeepTheNextOneOut)
{
    QProcess crashed;
    crashed.start(Program, {});
    ASSERT_TRUE(crashed.waitForStarted());
    ASSERT_TRUE(WaitForLock(crashed, LockFilePath()));
    crashed.kill();
    crashed.waitForFinished();
    ASSERT_TRUE(QFileInfo::exists(LockFilePath())) << "the lock outlives the crash";

    QTemporaryDir folder;
    const ProcessRun next = RunToEnd({ QStringLiteral("--screenshots"), folder.path() });
    EXPECT_EQ(next.exit_code, 0) << qPrintable(next.out);
    EXPECT_TRUE(QFileInfo::exists(folder.filePath(QStringLiteral("main.png"))));
}

TEST(Program, TheScreenshotTourWritesEveryWindowItReaches)
{
    QTemporaryDir folder;
    const ProcessRun tour = RunToEnd({ QStringLiteral("--screenshots"), folder.path() });
    ASSERT_EQ(tour.exit_code, 0) << qPrintable(tour.out);
    for (const char* name : { "main", "frequency-analyzer", "regression-analyzer",
             "conjunction-analyzer", "overdue-chart", "frequency-chart-select-date",
             "frequency-chart", "patterns", "skipping-habit-table", "trend-graph-select-date",
             "trend-graph", "entry-select-date", "draw-entry", "random-generator" }) {
        SCOPED_TRACE(name);
        const QImage image(folder.filePath(QString::fromLatin1(name) + ".png"));
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.size(), QSize(Surface::Width, Surface::Height));
        // The window's chance dialog, its answer worked out.
        const QImage chance(folder.filePath(QStringLiteral("chance-") + name + ".png"));
        ASSERT_FALSE(chance.isNull());
        EXPECT_GT(chance.width(), 400);
    }
    EXPECT_FALSE(QFileInfo::exists(LockFilePath())) << "a copy that ended keeps no lock";
}

TEST(Program, HelpAndVersionAnswerOnTheCommandLine)
{
    const ProcessRun version = RunToEnd({ QStringLiteral("--version") });
    EXPECT_EQ(version.exit_code, 0);
    EXPECT_TRUE(version.out.contains(QStringLiteral("quorvane-lottery-analyzer 1.0.0")))
        << qPrintable(version.out);
    const ProcessRun help = RunToEnd({ QStringLiteral("--help") });
    EXPECT_EQ(help.exit_code, 0);
    EXPECT_TRUE(help.out.contains(QStringLiteral("--screenshots"))) << qPrintable(help.out);
}

} // namespace qv::gfx

// The history file named on the command line (--data): used by the program and its tour, one copy
// per file through the lock beside it, and a path that cannot be a file refused at start.
#include "saved_history_fixture.h"

namespace qv {

TEST_F(SavedHistoryTest, TheCommandLineDataFileIsUsedAndTheTourNeverWaitsForAMessage)
{
    const std::string damaged = Joined({ "draw,date,n1,n2,n3,n4,n5", "1,1993-11-05,15,22,29,33" });
    WriteBytes(DataFile(), damaged);
    QTemporaryDir shots;
    const ProcessRun program = RunProcess(Program,
        { QStringLiteral("--data"), DataFile(), QStringLiteral("--screenshots"), shots.path() });
    ASSERT_TRUE(program.finished) << "the tour waited";
    const std::string errors = program.err.toStdString();
    EXPECT_EQ(program.exit_code, 0) << errors;
    EXPECT_TRUE(QFileInfo::exists(shots.filePath(QStringLiteral("draw-entry.png"))));
    EXPECT_TRUE(Contains(errors,
        QStringLiteral("quorvane-lottery-analyzer: the history file %1 is damaged at line 2: the "
                       "line has 6 fields instead of 7")
            .arg(DataFile())))
        << errors;
    EXPECT_FALSE(QFileInfo::exists(DataFile()));
    ASSERT_EQ(FolderEntries(Folder()).size(), 1);

    const ProcessRun help = RunProcess(Program, { QStringLiteral("--help") }, { .wait_ms = 60000 });
    ASSERT_TRUE(help.finished);
    EXPECT_TRUE(help.out.contains(QStringLiteral("--data FILE")));
}

TEST_F(SavedHistoryTest, OneCopyPerFileWhateverItsRuntimeFolderAndAKilledCopysLockNeverBlocks)
{
    const std::string text = history::FormatHistoryFile(VariedArchive(400));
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
        const TourRun second = RunTour(
            { QStringLiteral("--data"), c.data_file }, { { runtime_variable, c.runtime_folder } });
        EXPECT_EQ(second.exit_code, 0);
        EXPECT_TRUE(second.screenshots.isEmpty()) << "the second copy opened windows";
        EXPECT_EQ(ReadBytes(DataFile()), text);
    }

    // A copy on another file runs beside this one.
    const TourRun other = RunTour({ QStringLiteral("--data"), Folder() + "/other.csv" },
        { { runtime_variable, other_runtime } });
    EXPECT_EQ(other.exit_code, 0);
    EXPECT_TRUE(other.screenshots.contains(QStringLiteral("main.png")));

    // This copy kept its lock and saves as before.
    EXPECT_TRUE(LockHeldBy(lock, ::getpid()));
    ASSERT_TRUE(app->StoreEntry(history::RecentRows, Entry));
    std::vector<history::Draw> archive = VariedArchive(400);
    archive.push_back(Entry);
    EXPECT_EQ(ReadBytes(DataFile()), history::FormatHistoryFile(archive));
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
        const TourRun run = RunTour({ QStringLiteral("--data"), c.data_file });
        EXPECT_EQ(run.exit_code, 2);
        ASSERT_EQ(run.ErrorLines().size(), 1u);
        EXPECT_EQ(run.ErrorLines()[0], "quorvane-lottery-analyzer: " + c.message.toStdString());
        EXPECT_TRUE(run.screenshots.isEmpty()) << "a window was opened";
    }
    EXPECT_EQ(FolderEntries(Folder()), QStringList { QStringLiteral("folder-link") })
        << "nothing was written";
}

// A device, a pipe or a socket named by --data, directly or through a link, is refused with code
// two before anything opens, locks or moves it, by the windows and by every subcommand.
TEST_F(SavedHistoryTest, ADataFileThatIsNoRegularFileIsRefusedWithCodeTwoAndLeftAlone)
{
    const QString import_file = Folder() + "/new.csv";
    WriteBytes(import_file, "draw,date,n1,n2,n3,n4,n5\n");
    const QString link = Folder() + "/link.csv";
    const QStringList subcommands[] = {
        { QStringLiteral("export") },
        { QStringLiteral("report"), QStringLiteral("--sims"), QStringLiteral("1") },
        { QStringLiteral("import"), import_file },
    };
    for (const SpecialFile kind :
        { SpecialFile::NamedPipe, SpecialFile::CharacterDevice, SpecialFile::Socket }) {
        SCOPED_TRACE(KindName(kind));
        std::string why;
        if (!MakeSpecialFile(DataFile(), kind, why)) {
            std::printf("[   NOTE   ] %s\n", why.c_str());
            continue;
        }
        ASSERT_TRUE(QFile::link(DataFile(), link));
        for (const QString& named : { DataFile(), link }) {
            SCOPED_TRACE(qPrintable(named));
            const std::string message = "quorvane-lottery-analyzer: "
                + QStringLiteral("--data %1 is %2, not a history file")
                      .arg(named, QString::fromLatin1(KindName(kind)))
                      .toStdString();
            const TourRun windows = RunTour({ QStringLiteral("--data"), named });
            EXPECT_EQ(windows.exit_code, 2);
            EXPECT_EQ(windows.ErrorLines(), std::vector<std::string> { message });
            EXPECT_TRUE(windows.screenshots.isEmpty()) << "a window was opened";
            for (const QStringList& subcommand : subcommands) {
                SCOPED_TRACE(qPrintable(subcommand.front()));
                const ProcessRun program = RunProcess(Program,
                    subcommand + QStringList { QStringLiteral("--data"), named },
                    { .wait_ms = 60000 });
                ASSERT_TRUE(program.finished) << "it waited on the file";
                EXPECT_EQ(program.exit_code, 2);
                const std::vector<std::string> lines = program.ErrorLines();
                // A usage error: the usage follows the line that says what is wrong.
                ASSERT_FALSE(lines.empty());
                EXPECT_TRUE(lines[0].ends_with(message.substr(message.find("--data")))) << lines[0];
            }
        }
        EXPECT_EQ(TypeOf(DataFile()), FileType(kind)) << "it was not moved";
        EXPECT_EQ(FolderEntries(Folder()),
            (QStringList { DataFileName, QStringLiteral("link.csv"), QStringLiteral("new.csv") }))
            << "nothing beside it was made";
        ASSERT_TRUE(QFile::remove(link));
        ASSERT_TRUE(QFile::remove(DataFile()));
    }
}

// Without --data the history file is draws.csv in the user's data folder, named by the
// environment's own bytes: a HOME or XDG_DATA_HOME that is not UTF-8 is the folder written, not
// a look-alike whose bad byte became U+FFFD.
TEST_F(SavedHistoryTest, TheDefaultFileIsInTheDataFolderTheEnvironmentNamesByteForByte)
{
    const QString import_file = Folder() + "/import.csv";
    WriteBytes(import_file, "1997-05-03,1,2,3,4,5\n");
    const std::string folder = QFile::encodeName(Folder()).toStdString();
    const std::string odd = folder + "/odd\xff";
    const std::string program_folder = "/quorvane-lottery-analyzer/draws.csv";
    struct Case {
        const char* name;
        const char* variable; // set to the odd folder; XDG_DATA_HOME is unset otherwise
        std::string file; // where the history is saved
    };
    const Case cases[] = {
        { "HOME", "HOME", odd + "/.local/share" + program_folder },
        { "XDG_DATA_HOME", "XDG_DATA_HOME", odd + program_folder },
    };
    // The shell sets the variable, since a name that is not UTF-8 cannot pass through Qt's text.
    const QString script = QStringLiteral(
        "unset XDG_DATA_HOME; export \"$1=$2/odd$(printf '\\377')\"; shift 2; exec \"$@\"");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(::mkdir(odd.c_str(), 0700), 0);
        const auto run = [&](const QStringList& arguments) {
            return RunProcess(QStringLiteral("/bin/sh"),
                QStringList { QStringLiteral("-c"), script, QStringLiteral("sh"),
                    QString::fromLatin1(c.variable), Folder(), Program }
                    + arguments,
                { .wait_ms = 60000 });
        };
        const ProcessRun import = run({ QStringLiteral("import"), import_file });
        EXPECT_EQ(import.exit_code, 0) << import.err.toStdString();
        std::vector<history::Draw> expected = StoredArchive();
        expected.push_back(Entry);
        struct stat status { };
        EXPECT_EQ(::stat(c.file.c_str(), &status), 0) << "no history file at the odd folder";
        const std::string replaced = folder + "/odd\xef\xbf\xbd";
        EXPECT_NE(::access(replaced.c_str(), F_OK), 0) << "a look-alike folder was made";

        const ProcessRun exported = run({ QStringLiteral("export") });
        EXPECT_EQ(exported.exit_code, 0) << exported.err.toStdString();
        EXPECT_EQ(exported.out.toStdString(), history::FormatHistoryFile(expected));
        std::filesystem::remove_all(odd);
    }
}

} // namespace qv

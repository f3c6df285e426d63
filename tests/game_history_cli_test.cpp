// The history file of another game through the program: saved and loaded under the same checks,
// its eras chosen by --era, exported in its own form and as JSON, and refused by the windows.
#include "cli/arguments.h"
#include "cli/history_source.h"
#include "history/history_file.h"
#include "history/saved_history.h"
#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qv::cli {

namespace {

const QString Program = QStringLiteral(QV_PROGRAM_PATH);

// A main pool that grows from 59 to 69 and a second pool from 25 to 26, from draw 12 on.
constexpr const char* RuleChangeText = "draw,date,game,n1,n2,n3,n4,n5,s1\n"
                                       "10,2015-10-03,5 of 59 + 1 of 25,59,1,20,33,41,25\n"
                                       "11,2015-10-07,5 of 59 + 1 of 25,3,4,5,6,7,1\n"
                                       "12,2015-10-07,5 of 69 + 1 of 26,69,2,61,8,9,26\n"
                                       "13,2016-02-29,5 of 69 + 1 of 26,10,11,12,13,14,3\n"
                                       "14,2016-03-02,5 of 69 + 1 of 26,15,16,17,18,19,4\n";
// The main pool alone changing: 5/59 for one draw, then 5/69.
constexpr const char* MainPoolChangeText = "draw,date,game,n1,n2,n3,n4,n5\n"
                                           "1,2001-05-05,5 of 59,1,2,3,4,59\n"
                                           "2,2001-05-09,5 of 69,1,2,3,4,69\n"
                                           "3,2001-05-12,5 of 69,5,6,7,8,9\n";

history::GameHistory Read(const char* text) { return history::ParseGameHistoryFile(text).value(); }

// Runs the program without a display, so that a subcommand that made a window would fail.
ProcessRun RunProgram(const QStringList& arguments)
{
    return RunProcess(Program, arguments,
        { .environment = { { QStringLiteral("QT_QPA_PLATFORM"), std::nullopt },
              { QStringLiteral("DISPLAY"), std::nullopt },
              { QStringLiteral("WAYLAND_DISPLAY"), std::nullopt } } });
}

class GameFile : public ::testing::Test {
protected:
    void Write(const QByteArray& text)
    {
        QFile file(path_);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }
    QByteArray Contents() const
    {
        QFile file(path_);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir folder_;
    QString path_ = folder_.filePath(QStringLiteral("game.csv"));
};

} // namespace

TEST_F(GameFile, IsReadAndSavedUnderTheSameChecksAndLeftAloneByTheWindowsLoad)
{
    Write(RuleChangeText);
    history::SavedHistory saved(path_, history::SavedHistory::MakeFolder::No);
    history::SavedHistory::Contents contents = saved.Read();
    ASSERT_EQ(contents.kind, history::SavedHistory::Contents::Kind::Game);
    EXPECT_EQ(contents.game, Read(RuleChangeText));

    // Saved in its own form, atomically; a change by another program since is not overwritten.
    history::GameHistory more = contents.game;
    more.draws.push_back(history::GameDraw { 15, { 2016, 3, 5 }, { 1, 2, 3, 4, 5 }, 0, { 6 } });
    const history::Result<history::Written, QString> written = saved.Save(more);
    ASSERT_TRUE(written) << qPrintable(written.error());
    EXPECT_EQ(Contents().toStdString(), FormatGameHistoryFile(more));
    Write(RuleChangeText);
    const history::Result<history::Written, QString> refused = saved.Save(more);
    ASSERT_FALSE(refused);
    EXPECT_TRUE(refused.error().contains(QStringLiteral("changed on disk")))
        << qPrintable(refused.error());
    EXPECT_EQ(Contents(), QByteArray(RuleChangeText));

    // The windows' load keeps it where it is, uses the built-in history and saves nothing.
    history::SavedHistory windows(path_, history::SavedHistory::MakeFolder::No);
    const history::SavedHistory::Loaded loaded = windows.Load();
    EXPECT_FALSE(loaded.history);
    EXPECT_TRUE(loaded.message.contains(QStringLiteral("holds draws of 5/69+1/26")))
        << qPrintable(loaded.message);
    EXPECT_FALSE(windows.SavingAllowed());
    EXPECT_EQ(Contents(), QByteArray(RuleChangeText));
}

TEST(GameEras, TheLatestEraByDefaultAnotherByNumberAndNoneThatIsNotThere)
{
    for (const char* text : { RuleChangeText, MainPoolChangeText }) {
        const history::GameHistory history = Read(text);
        ASSERT_EQ(history.EraCount(), 2);
        const EraChoice latest = ChooseEra(history, std::nullopt);
        EXPECT_EQ(latest.era, 1);
        EXPECT_EQ(latest.game.pool, 69);
        EXPECT_EQ(
            latest.draws.front().number, history.draws[std::size_t(history.eras[1].first)].number);
        EXPECT_EQ(latest.draws.back().number, history.draws.back().number);
        const EraChoice first = ChooseEra(history, 1);
        EXPECT_EQ(first.game.pool, 59);
        EXPECT_EQ(first.draws.size(), std::size_t(history.eras[1].first));
        EXPECT_EQ(first.draws.front().number, history.draws.front().number);
        EXPECT_THROW(ChooseEra(history, 3), UsageError);
        EXPECT_THROW(ChooseEra(history, 0), UsageError);
    }
}

TEST_F(GameFile, ReportAndBacktestTakeAnEraAndRefuseOneTheHistoryHasNot)
{
    Write(RuleChangeText);
    for (const char* command : { "report", "backtest" }) {
        SCOPED_TRACE(command);
        const QStringList data { QString::fromLatin1(command), QStringLiteral("--data"), path_ };
        for (const char* era : { "3", "0", "x", "-1" }) {
            const ProcessRun bad = RunProgram(data + QStringList { QStringLiteral("--era"), era });
            EXPECT_EQ(bad.exit_code, 2) << era << qPrintable(bad.err);
        }
        const ProcessRun third = RunProgram(data + QStringList { QStringLiteral("--era"), "3" });
        EXPECT_NE(
            third.err.toStdString().find("--era 3: the history has 2 eras"), std::string::npos)
            << qPrintable(third.err);
        // The program's own history has one era.
        const ProcessRun own = RunProgram({ QString::fromLatin1(command), QStringLiteral("--era"),
            "2", QStringLiteral("--data"), folder_.filePath(QStringLiteral("missing.csv")) });
        EXPECT_EQ(own.exit_code, 2);
        EXPECT_NE(own.err.toStdString().find("the history has one era"), std::string::npos)
            << qPrintable(own.err);
    }
    EXPECT_EQ(Contents(), QByteArray(RuleChangeText));
}

TEST_F(GameFile, ExportWritesTheFilesOwnFormOrJsonWithTheGamesShape)
{
    // A spreadsheet's re-save comes back in the file's own form.
    Write(QByteArray("\xEF\xBB\xBF") + QByteArray(RuleChangeText).replace("\n", "\r\n"));
    const ProcessRun csv
        = RunProgram({ QStringLiteral("export"), QStringLiteral("--data"), path_ });
    EXPECT_EQ(csv.exit_code, 0) << qPrintable(csv.err);
    EXPECT_EQ(csv.out.toStdString(), RuleChangeText);

    const ProcessRun json = RunProgram({ QStringLiteral("export"), QStringLiteral("--format"),
        QStringLiteral("json"), QStringLiteral("--data"), path_ });
    ASSERT_EQ(json.exit_code, 0) << qPrintable(json.err);
    const QJsonObject document = QJsonDocument::fromJson(json.out.toUtf8()).object();
    const QJsonArray eras = document.value(QStringLiteral("eras")).toArray();
    ASSERT_EQ(eras.size(), 2);
    const QJsonObject second = eras[1].toObject();
    EXPECT_EQ(second.value(QStringLiteral("era")).toInt(), 2);
    EXPECT_EQ(second.value(QStringLiteral("game")).toString(), QStringLiteral("5/69+1/26"));
    EXPECT_EQ(
        second.value(QStringLiteral("main")).toObject().value(QStringLiteral("pool")).toInt(), 69);
    EXPECT_EQ(
        second.value(QStringLiteral("main")).toObject().value(QStringLiteral("count")).toInt(), 5);
    EXPECT_EQ(
        second.value(QStringLiteral("second")).toObject().value(QStringLiteral("pool")).toInt(),
        26);
    EXPECT_FALSE(second.value(QStringLiteral("bonus")).toBool());
    EXPECT_EQ(second.value(QStringLiteral("first_draw")).toInt(), 12);
    EXPECT_EQ(second.value(QStringLiteral("last_draw")).toInt(), 14);

    // Every draw read back from the JSON is a draw of the file.
    const history::GameHistory history = Read(RuleChangeText);
    const QJsonArray draws = document.value(QStringLiteral("draws")).toArray();
    ASSERT_EQ(draws.size(), qsizetype(history.draws.size()));
    for (qsizetype k = 0; k < draws.size(); ++k) {
        const QJsonObject draw = draws[k].toObject();
        const history::GameDraw& expected = history.draws[std::size_t(k)];
        EXPECT_EQ(draw.value(QStringLiteral("draw")).toInt(), expected.number);
        EXPECT_EQ(draw.value(QStringLiteral("date")).toString().toStdString(),
            CalendarDateText(expected.date));
        EXPECT_EQ(draw.value(QStringLiteral("era")).toInt(), k < 2 ? 1 : 2);
        std::vector<std::uint8_t> main, second_pool;
        for (const QJsonValue number : draw.value(QStringLiteral("numbers")).toArray())
            main.push_back(std::uint8_t(number.toInt()));
        for (const QJsonValue number : draw.value(QStringLiteral("second")).toArray())
            second_pool.push_back(std::uint8_t(number.toInt()));
        EXPECT_EQ(main, expected.main);
        EXPECT_EQ(second_pool, expected.second);
        EXPECT_FALSE(draw.contains(QStringLiteral("bonus")));
    }
}

TEST_F(GameFile, TheWindowsRefuseItInOneMessageAndOpenNothing)
{
    Write(RuleChangeText);
    QTemporaryDir shots;
    for (const QStringList& extra :
        { QStringList {}, QStringList { QStringLiteral("--screenshots"), shots.path() } }) {
        const ProcessRun program
            = RunProcess(Program, QStringList { QStringLiteral("--data"), path_ } + extra,
                { .environment = { { QStringLiteral("QT_QPA_PLATFORM"), std::nullopt },
                      { QStringLiteral("DISPLAY"), std::nullopt } } });
        ASSERT_TRUE(program.finished);
        EXPECT_EQ(program.exit_code, 2);
        const std::string err = program.err.toStdString();
        EXPECT_EQ(err,
            "quorvane-lottery-analyzer: the history file " + path_.toStdString()
                + " holds draws of 5/69+1/26, and the windows show only 5/36 on its fixed "
                  "schedule; the subcommands report and backtest analyse it (report --data "
                + path_.toStdString() + ")\n");
        EXPECT_TRUE(QDir(shots.path()).isEmpty());
    }
    EXPECT_EQ(Contents(), QByteArray(RuleChangeText));
    EXPECT_FALSE(QFile::exists(path_ + ".lock"));
}

namespace {

class GameImport : public GameFile {
protected:
    void WriteImport(const QByteArray& text)
    {
        QFile file(import_);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }
    ProcessRun Import(QStringList more = {})
    {
        return RunProgram(
            QStringList { QStringLiteral("import"), import_, QStringLiteral("--data"), path_ }
            + more);
    }

    QString import_ = folder_.filePath(QStringLiteral("rows.csv"));
};

constexpr const char* FirstRows = "draw,date,game,n1,n2,n3,n4,n5,n6,bonus\n"
                                  "101,2024-01-03,6 of 49 + bonus,44,2,17,23,31,9,12\n"
                                  "102,2024-01-06,6 of 49 + bonus,1,2,3,4,5,6,49\n";

} // namespace

TEST_F(GameImport, StartsANewHistoryOfTheGameAndAddsToIt)
{
    WriteImport(FirstRows);
    const ProcessRun dry = Import(
        { QStringLiteral("--game"), QStringLiteral("6/49+bonus"), QStringLiteral("--dry-run") });
    EXPECT_EQ(dry.exit_code, 0) << qPrintable(dry.err);
    EXPECT_NE(
        dry.out.toStdString().find(":3: add draw 102 on 2024-01-06: 1, 2, 3, 4, 5, 6 + bonus 49\n"),
        std::string::npos)
        << qPrintable(dry.out);
    EXPECT_FALSE(QFile::exists(path_)) << "a dry run writes nothing";

    const ProcessRun started = Import({ QStringLiteral("--game"), QStringLiteral("6/49+bonus") });
    ASSERT_EQ(started.exit_code, 0) << qPrintable(started.err);
    EXPECT_EQ(Contents(), QByteArray(FirstRows));
    EXPECT_NE(
        started.out.toStdString().find("the history of 6/49+bonus now holds 2 draws, the latest on "
                                       "2024-01-06"),
        std::string::npos)
        << qPrintable(started.out);

    // The next file gives the latest draw again and one more; --game may be left out.
    WriteImport("draw,date,game,n1,n2,n3,n4,n5,n6,bonus\n"
                "102,2024-01-06,6 of 49 + bonus,6,5,4,3,2,1,49\n"
                "103,2024-01-10,6 of 49 + bonus,7,8,9,10,11,12,13\n");
    const ProcessRun added = Import();
    ASSERT_EQ(added.exit_code, 0) << qPrintable(added.err);
    EXPECT_NE(
        added.out.toStdString().find("added 1 draw, changed 0, 1 unchanged"), std::string::npos)
        << qPrintable(added.out);
    const history::GameHistory history = Read(Contents().constData());
    ASSERT_EQ(history.draws.size(), 3u);
    EXPECT_EQ(history.draws[2],
        (history::GameDraw { 103, { 2024, 1, 10 }, { 7, 8, 9, 10, 11, 12 }, 13, {} }));
}

TEST_F(GameImport, ANewHistoryTakesTheRuleChangesOfItsFile)
{
    WriteImport(RuleChangeText);
    const ProcessRun other = Import({ QStringLiteral("--game"), QStringLiteral("5/59+1/25") });
    EXPECT_EQ(other.exit_code, 1);
    EXPECT_NE(
        other.err.toStdString().find("rows.csv ends with draws of 5/69+1/26, not of 5/59+1/25"),
        std::string::npos)
        << qPrintable(other.err);
    EXPECT_FALSE(QFile::exists(path_));

    const ProcessRun started = Import({ QStringLiteral("--game"), QStringLiteral("5/69+1/26") });
    ASSERT_EQ(started.exit_code, 0) << qPrintable(started.err);
    EXPECT_EQ(Contents(), QByteArray(RuleChangeText));
    EXPECT_EQ(Read(Contents().constData()).EraCount(), 2);

    // Into the history it made, draws of its first era's game are refused.
    WriteImport("draw,date,game,n1,n2,n3,n4,n5,s1\n"
                "15,2016-03-05,5 of 59 + 1 of 25,1,2,3,4,5,6\n");
    const ProcessRun old_game = Import();
    EXPECT_EQ(old_game.exit_code, 1);
    EXPECT_NE(old_game.err.toStdString().find(
                  "rows.csv:2: draw 15 is of 5/59+1/25, and the history is of "
                  "5/69+1/26"),
        std::string::npos)
        << qPrintable(old_game.err);
    EXPECT_EQ(Contents(), QByteArray(RuleChangeText));
}

TEST_F(GameImport, RefusesAnotherGameNamingBothAndWritesNothingUnlessEveryRowIsRight)
{
    Write(FirstRows);
    const struct {
        const char* name;
        QByteArray rows;
        QStringList options;
        std::vector<std::string> said;
    } cases[] = {
        { "another game named", FirstRows, { QStringLiteral("--game"), QStringLiteral("6/49") },
            { "holds draws of 6/49+bonus, not of 6/49 that --game names" } },
        { "rows of another game",
            "draw,date,game,n1,n2,n3,n4,n5,n6,bonus\n"
            "103,2024-01-10,6 of 49,7,8,9,10,11,12,\n",
            {}, { "rows.csv:2: draw 103 is of 6/49, and the history is of 6/49+bonus" } },
        { "a gap and a good row",
            "draw,date,game,n1,n2,n3,n4,n5,n6,bonus\n"
            "104,2024-01-10,6 of 49 + bonus,7,8,9,10,11,12,13\n"
            "105,2024-01-13,6 of 49 + bonus,7,8,9,10,11,12,14\n",
            {}, { "rows.csv:2: draw 104 leaves a gap after draw 102" } },
        { "a stored draw changed",
            "draw,date,game,n1,n2,n3,n4,n5,n6,bonus\n"
            "102,2024-01-06,6 of 49 + bonus,1,2,3,4,5,7,49\n"
            "103,2024-01-10,6 of 49 + bonus,7,8,9,10,11,12,13\n",
            {},
            { "rows.csv:2: draw 102 has other numbers in the history",
                "a row may change a draw of the latest era with --correct" } },
        { "a date going back",
            "draw,date,game,n1,n2,n3,n4,n5,n6,bonus\n"
            "103,2024-01-05,6 of 49 + bonus,7,8,9,10,11,12,13\n",
            {}, { "rows.csv:2: draw 103 on 2024-01-05 is before draw 102 on 2024-01-06" } },
        { "today's layout of five numbers", "2024-01-10,1,2,3,4,5\n", {}, { "rows.csv:1: " } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteImport(c.rows);
        const ProcessRun refused = Import(c.options);
        EXPECT_EQ(refused.exit_code, 1) << qPrintable(refused.err);
        for (const std::string& said : c.said)
            EXPECT_NE(refused.err.toStdString().find(said), std::string::npos)
                << qPrintable(refused.err);
        EXPECT_EQ(Contents(), QByteArray(FirstRows));
    }

    // With --correct the latest era's draw takes its new numbers.
    WriteImport("draw,date,game,n1,n2,n3,n4,n5,n6,bonus\n"
                "102,2024-01-06,6 of 49 + bonus,1,2,3,4,5,7,49\n");
    const ProcessRun corrected = Import({ QStringLiteral("--correct") });
    ASSERT_EQ(corrected.exit_code, 0) << qPrintable(corrected.err);
    EXPECT_EQ(Read(Contents().constData()).draws[1].main,
        (std::vector<std::uint8_t> { 1, 2, 3, 4, 5, 7 }));

    // The program's own history is not made another game's.
    const QString own = folder_.filePath(QStringLiteral("own.csv"));
    const QByteArray own_text
        = QByteArray::fromStdString(history::FormatHistoryFile(StoredArchive()));
    WriteAll(own, own_text);
    WriteImport(FirstRows);
    const ProcessRun into_own = RunProgram({ QStringLiteral("import"), import_,
        QStringLiteral("--game"), QStringLiteral("6/49+bonus"), QStringLiteral("--data"), own });
    EXPECT_EQ(into_own.exit_code, 1);
    EXPECT_NE(into_own.err.toStdString().find(
                  "holds draws of 5/36, the program's own game, not of 6/49+bonus "
                  "that --game names"),
        std::string::npos)
        << qPrintable(into_own.err);
    EXPECT_EQ(ReadAll(own), own_text);
}

TEST(GameImportCheck, AnEarlierErasDrawStaysAndADrawGivenTwiceIsTheSameOnEachLine)
{
    const history::GameHistory stored = Read(RuleChangeText);
    const history::Game latest = stored.LatestGame();
    const history::GameDraw old_draw { 11, { 2015, 10, 7 }, { 3, 4, 5, 6, 8 }, 0, { 1 } };
    const history::GameDraw next { 15, { 2016, 3, 5 }, { 1, 2, 3, 4, 5 }, 0, { 6 } };
    history::GameDraw next_again = next;
    next_again.second = { 7 };
    const history::GameImportRow rows[]
        = { { 2, latest, old_draw }, { 3, latest, next }, { 4, latest, next_again } };
    auto checked
        = CheckGameImport(stored, rows, history::Corrections::Allowed, history::MaxGameFileDraws);
    ASSERT_FALSE(checked);
    const auto* faults = &checked.error();
    ASSERT_EQ(faults->size(), 2u);
    EXPECT_EQ((*faults)[0].line, 2);
    EXPECT_NE((*faults)[0].what.find("earlier era"), std::string::npos) << (*faults)[0].what;
    EXPECT_EQ((*faults)[1].line, 4);
    EXPECT_NE((*faults)[1].what.find("was given on line 3"), std::string::npos)
        << (*faults)[1].what;

    // The same rows but the bad ones: one draw added to the latest era, the cap holding.
    auto added = CheckGameImport(stored, std::span(rows).subspan(1, 1),
        history::Corrections::Refused, history::MaxGameFileDraws);
    ASSERT_TRUE(added);
    const history::GameHistory& after = added.value().history;
    EXPECT_EQ(after.eras, stored.eras);
    EXPECT_EQ(after.draws.back(), next);
    auto capped
        = CheckGameImport(stored, std::span(rows).subspan(1, 1), history::Corrections::Refused, 5);
    EXPECT_FALSE(capped);
}

} // namespace qv::cli

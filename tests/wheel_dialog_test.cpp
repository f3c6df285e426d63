// "Build a Wheel..." on every window: the dialog owned by its window, the pool picked on its board
// by clicks and by typing, the guarantees that fit the pool, the tickets built on a thread equal
// to the wheel search's and the wheel command's for the same seed and effort, Cancel, the pool
// remembered, and the tickets copied, saved as CSV and printed.
#include "context_menu_support.h"
#include "test_support.h"

#include "platform/picture_export.h"
#include "platform/picture_print.h"
#include "ui/wheel_dialog.h"

#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace qv::ui {

namespace {

// A search of the default effort on two cores under the sanitizers, with room to spare.
constexpr int BuildWithinMs = 600000;

WheelDialog* OpenedDialog()
{
    return dynamic_cast<WheelDialog*>(QApplication::activeModalWidget());
}

void Click(WheelDialog* dialog, int number)
{
    QTest::mouseClick(dialog->Board(), Qt::LeftButton, {}, PoolBoard::NumberPoint(number));
}

void Pick(WheelDialog* dialog, const std::vector<int>& numbers)
{
    for (int number : numbers)
        Click(dialog, number);
}

QPushButton* ButtonOf(WheelDialog* dialog, const char* text)
{
    for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
        if (button->text() == QLatin1String(text))
            return button;
    }
    return nullptr;
}

// Presses Build and lets the event loop run until the search has ended.
bool BuildAndWait(WheelDialog* dialog)
{
    QPushButton* build = ButtonOf(dialog, "Build");
    if (!build || !build->isEnabled())
        return false;
    QTest::mouseClick(build, Qt::LeftButton);
    return QTest::qWaitFor([&] { return !dialog->Building(); }, BuildWithinMs);
}

std::vector<int> Range(int first, int last)
{
    std::vector<int> numbers;
    for (int n = first; n <= last; ++n)
        numbers.push_back(n);
    return numbers;
}

std::vector<std::string> ListTexts(WheelDialog* dialog)
{
    std::vector<std::string> texts;
    const auto* list = dialog->findChild<QListWidget*>(QStringLiteral("wheel-tickets"));
    for (int row = 0; list && row < list->count(); ++row)
        texts.push_back(list->item(row)->text().toStdString());
    return texts;
}

std::string SummaryText(WheelDialog* dialog)
{
    const auto* summary = dialog->findChild<QLabel*>(QStringLiteral("wheel-summary"));
    return summary ? summary->text().toStdString() : std::string();
}

std::vector<std::string> TicketTexts(const std::vector<stats::WheelTicket>& tickets)
{
    std::vector<std::string> texts;
    for (const stats::WheelTicket& ticket : tickets)
        texts.push_back(TicketText(ticket));
    return texts;
}

// The tickets that `wheel --pool ... --guarantee t-if-m --format csv` prints with its default
// seed and effort: the rows of its "tickets" table, each a ticket's number and its numbers.
std::vector<stats::WheelTicket> CommandLineTickets(
    const std::vector<int>& pool, stats::WheelGuarantee g)
{
    const ProcessRun run = RunProcess(QStringLiteral(QV_PROGRAM_PATH),
        { "wheel", "--pool", QString::fromStdString(PoolSettingText(pool)), "--guarantee",
            QStringLiteral("%1-if-%2").arg(g.hits).arg(g.drawn), "--format", "csv" },
        { .environment = { { QStringLiteral("QT_QPA_PLATFORM"), std::nullopt },
              { QStringLiteral("DISPLAY"), std::nullopt },
              { QStringLiteral("WAYLAND_DISPLAY"), std::nullopt } },
            .wait_ms = BuildWithinMs });
    if (run.exit_code != 0)
        return {};
    const QStringList lines = run.out.split('\n');
    std::vector<stats::WheelTicket> tickets;
    const qsizetype table = lines.indexOf(QStringLiteral("# tickets"));
    for (qsizetype at = table + 2; table >= 0 && at < lines.size() && !lines[at].isEmpty(); ++at) {
        QStringList cells = lines[at].split(',');
        cells.removeFirst();
        stats::WheelTicket ticket;
        for (const QString& cell : cells)
            ticket.push_back(cell.toInt());
        tickets.push_back(ticket);
    }
    return tickets;
}

class WheelDialogTest : public ContextMenuTest {
protected:
    WheelDialog* OpenOn(platform::Window* window)
    {
        if (!ChooseContextItem(window, WheelItem))
            return nullptr;
        return OpenedDialog();
    }

    static void Close(WheelDialog* dialog)
    {
        QTest::keyClick(dialog, Qt::Key_Escape);
        platform::Settle();
    }
};

} // namespace

TEST_F(WheelDialogTest, EveryWindowsItemOpensTheDialogOwnedByItAndModal)
{
    for (const WindowStop& stop : EveryWindow) {
        SCOPED_TRACE(stop.name);
        AnalyzerWindow* window = Reach(stop);
        WheelDialog* dialog = OpenOn(window);
        ASSERT_NE(dialog, nullptr) << "no wheel dialog opened";
        EXPECT_EQ(dialog->parentWidget(), window);
        EXPECT_EQ(dialog->windowModality(), Qt::ApplicationModal);
        EXPECT_EQ(dialog->windowTitle(), "Build a Wheel - " + window->windowTitle());
        EXPECT_EQ(State().AnalysisMode, stop.mode);
        Close(dialog);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "Escape left the dialog open";
        LeaveToMain();
    }
}

// The board as the entry window's grid: a click picks a number or takes it out again; typed, a
// number is two digits, or one digit 1..3 and the pause, or a digit 4..9 at once.
TEST_F(WheelDialogTest, ThePoolIsPickedByClicksAndByTyping)
{
    WheelDialog* dialog = OpenOn(Main());
    ASSERT_NE(dialog, nullptr);
    PoolBoard* board = dialog->Board();
    board->SetPool({});
    Pick(dialog, { 1, 7, 8, 36, 29 });
    EXPECT_EQ(board->Pool(), (std::vector<int> { 1, 7, 8, 29, 36 }));
    Click(dialog, 7);
    EXPECT_EQ(board->Pool(), (std::vector<int> { 1, 8, 29, 36 }));
    // The sixth column holds only 36: below it there is no number.
    QTest::mouseClick(board, Qt::LeftButton, {}, PoolBoard::NumberPoint(36) + QPoint(0, 2 * 39));
    EXPECT_EQ(board->Pool(), (std::vector<int> { 1, 8, 29, 36 }));

    board->setFocus();
    QTest::keyClicks(board, "1205");
    EXPECT_EQ(board->Pool(), (std::vector<int> { 1, 5, 8, 12, 29, 36 }));
    QTest::keyClicks(board, "9");
    EXPECT_EQ(board->Pool(), (std::vector<int> { 1, 5, 8, 9, 12, 29, 36 }));
    // 08 takes 8 out again; 0 and 37 are no numbers.
    QTest::keyClicks(board, "080037");
    EXPECT_EQ(board->Pool(), (std::vector<int> { 1, 5, 9, 12, 29, 36 }));
    QTest::keyClicks(board, "3");
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return board->Pool() == std::vector<int> { 1, 3, 5, 9, 12, 29, 36 };
        },
        10000))
        << "a single 3 was not taken after the pause";
    Close(dialog);
}

TEST_F(WheelDialogTest, TheGuaranteesOfferedAreThoseThatFitThePool)
{
    auto texts = [](const std::vector<stats::WheelGuarantee>& guarantees) {
        std::string text;
        for (const stats::WheelGuarantee g : guarantees)
            text += (text.empty() ? "" : ", ") + GuaranteeText(g);
        return text;
    };
    const std::string all_of_five
        = "1 if 1, 1 if 2, 1 if 3, 1 if 4, 1 if 5, 2 if 2, 2 if 3, "
          "2 if 4, 2 if 5, 3 if 3, 3 if 4, 3 if 5, 4 if 4, 4 if 5, 5 if 5";
    // A pool of 36: 4 if 4 needs at least 12161 tickets (Schönheim) and 5 if 5 all 376992 fives,
    // more than the 5000 allowed; 4 if 5 needs only 2417 by counting (a ticket meets 156 of the
    // fives in four numbers). A pool smaller than a ticket has no wheel.
    const struct {
        int pool_size;
        std::string offered;
    } cases[] = {
        { 4, "" },
        { 5, all_of_five },
        { 36,
            "1 if 1, 1 if 2, 1 if 3, 1 if 4, 1 if 5, 2 if 2, 2 if 3, 2 if 4, 2 if 5, 3 if 3, "
            "3 if 4, 3 if 5, 4 if 5" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pool_size);
        EXPECT_EQ(texts(GuaranteesForPool(Range(1, c.pool_size), history::DrawNumbers)), c.offered);
    }

    // The dialog's choice box follows the pool as it is picked, and Build needs a choice.
    WheelDialog* dialog = OpenOn(Main());
    ASSERT_NE(dialog, nullptr);
    const auto* choice = dialog->findChild<QComboBox*>(QStringLiteral("wheel-guarantee"));
    ASSERT_NE(choice, nullptr);
    dialog->Board()->SetPool({});
    Pick(dialog, Range(1, 4));
    EXPECT_EQ(choice->count(), 0);
    EXPECT_FALSE(ButtonOf(dialog, "Build")->isEnabled());
    Click(dialog, 5);
    QStringList items;
    for (int i = 0; i < choice->count(); ++i)
        items.append(choice->itemText(i));
    EXPECT_EQ(items.join(", ").toStdString(), all_of_five);
    EXPECT_EQ(choice->currentText(), "3 if 3");
    EXPECT_TRUE(ButtonOf(dialog, "Build")->isEnabled());
    // A choice the next pool still allows stays.
    ASSERT_TRUE(dialog->ChooseGuarantee({ 2, 4 }));
    Click(dialog, 6);
    EXPECT_EQ(choice->currentText(), "2 if 4");
    Close(dialog);
}

// The search's own result for the same pool, guarantee, seed and effort is what the list shows,
// with the count, the best known size, the bound and the figures beside it.
TEST_F(WheelDialogTest, BuildListsTheTicketsTheSearchGivesForTheSameSeed)
{
    // Every pair of 21 numbers on a ticket: 21 tickets are the fewest possible (C(21, 2) / C(5, 2),
    // met by the projective plane of order 4), which the search meets within a small part of its
    // default effort, so that the two searches stay short under the sanitizers too.
    const std::vector<int> pool = Range(11, 31);
    const stats::WheelGuarantee guarantee { 2, 2 };
    WheelDialog* dialog = OpenOn(Main());
    ASSERT_NE(dialog, nullptr);
    dialog->Board()->SetPool({});
    Pick(dialog, pool);
    ASSERT_TRUE(dialog->ChooseGuarantee(guarantee));
    ASSERT_TRUE(BuildAndWait(dialog));

    const auto built
        = BuildWheel({ pool, history::DrawNumbers, guarantee }, stats::WheelOptions {});
    ASSERT_TRUE(std::holds_alternative<stats::WheelResult>(built));
    const stats::WheelResult& expected = std::get<stats::WheelResult>(built);
    EXPECT_EQ(dialog->Tickets(), expected.tickets);
    EXPECT_EQ(ListTexts(dialog), TicketTexts(expected.tickets));
    const std::string text = SummaryText(dialog);
    EXPECT_NE(text.find(std::to_string(expected.tickets.size()) + " tickets"), std::string::npos)
        << text;
    EXPECT_NE(text.find("fewer than " + std::to_string(expected.lower_bound) + " tickets"),
        std::string::npos)
        << text;
    EXPECT_NE(text.find("The best known such wheel has 21 tickets."), std::string::npos) << text;
    // By hand: at least 2 of the five drawn in a pool of 21 of 36 is the sum over j >= 2 of
    // C(21, j) C(15, 5 - j) / C(36, 5) = (210 * 455 + 1330 * 105 + 5985 * 15 + 20349) / 376992
    // = 345324 / 376992.
    EXPECT_NE(text.find("pool, so that the guarantee applies: 0.915998"), std::string::npos)
        << text;
    // The best ticket's chances and the sentence are the figures' own.
    const stats::WheelFigures figures
        = FiguresOfWheel(history::ProgramGame, pool, expected.tickets, guarantee);
    EXPECT_NE(text.find(BestTicketSentence(figures)), std::string::npos) << text;
    EXPECT_NE(text.find(std::string(stats::WheelChanceSentence)), std::string::npos) << text;
    EXPECT_TRUE(ButtonOf(dialog, "Copy")->isEnabled());
    // Another pool takes the wheel away: it was built for the old one.
    Click(dialog, 36);
    EXPECT_TRUE(dialog->Tickets().empty());
    EXPECT_TRUE(ListTexts(dialog).empty());
    EXPECT_FALSE(ButtonOf(dialog, "Copy")->isEnabled());
    Close(dialog);
}

// What `wheel` prints for the pool and the guarantee with its default seed and effort, here for a
// lotto design.
TEST_F(WheelDialogTest, TheListIsWhatTheWheelCommandPrints)
{
    const std::vector<int> pool { 2, 3, 5, 7, 11, 13, 17 };
    const stats::WheelGuarantee guarantee { 2, 3 };
    WheelDialog* dialog = OpenOn(Main());
    ASSERT_NE(dialog, nullptr);
    dialog->Board()->SetPool(pool);
    ASSERT_TRUE(dialog->ChooseGuarantee(guarantee));
    ASSERT_TRUE(BuildAndWait(dialog));
    const std::vector<stats::WheelTicket> printed = CommandLineTickets(pool, guarantee);
    ASSERT_FALSE(printed.empty()) << "the wheel command printed no tickets";
    EXPECT_EQ(dialog->Tickets(), printed);
    EXPECT_EQ(ListTexts(dialog), TicketTexts(printed));
    // By hand: at least 3 of the five drawn in a pool of 7 is
    // (35 * 406 + 35 * 29 + 21) / 376992 = 15246 / 376992.
    const std::string text = SummaryText(dialog);
    EXPECT_NE(text.find("pool, so that the guarantee applies: 0.040441"), std::string::npos)
        << text;
    Close(dialog);
}

TEST_F(WheelDialogTest, CancelStopsTheSearchAndShowsNoWheel)
{
    WheelDialog* dialog = OpenOn(Main());
    ASSERT_NE(dialog, nullptr);
    dialog->Board()->SetPool(Range(1, 20));
    ASSERT_TRUE(dialog->ChooseGuarantee({ 3, 3 }));
    QTest::mouseClick(ButtonOf(dialog, "Build"), Qt::LeftButton);
    ASSERT_TRUE(dialog->Building());
    EXPECT_FALSE(dialog->Board()->isEnabled()) << "the pool can change under the search";
    QPushButton* cancel = ButtonOf(dialog, "Cancel");
    ASSERT_NE(cancel, nullptr);
    // The window behind keeps painting: the event loop runs while the search works.
    ASSERT_TRUE(QTest::qWaitFor([&] { return cancel->isVisible(); }, BuildWithinMs));
    const auto* progress = dialog->findChild<QProgressBar*>();
    ASSERT_NE(progress, nullptr);
    EXPECT_TRUE(progress->isVisible());
    QTest::mouseClick(cancel, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog->Building(); }, BuildWithinMs));
    EXPECT_TRUE(dialog->Tickets().empty());
    EXPECT_TRUE(ListTexts(dialog).empty());
    ASSERT_FALSE(dialog->Summary().empty());
    EXPECT_EQ(dialog->Summary().front().rfind("Cancelled", 0), 0u) << dialog->Summary().front();
    EXPECT_FALSE(cancel->isVisible());
    EXPECT_TRUE(ButtonOf(dialog, "Build")->isEnabled());
    EXPECT_TRUE(dialog->Board()->isEnabled());
    Close(dialog);
}

// Closing the dialog while the search runs cancels it and waits for its thread.
TEST_F(WheelDialogTest, ClosingTheDialogWhileItBuildsEndsTheSearch)
{
    WheelDialog* dialog = OpenOn(Main());
    ASSERT_NE(dialog, nullptr);
    dialog->Board()->SetPool(Range(1, 20));
    ASSERT_TRUE(dialog->ChooseGuarantee({ 3, 3 }));
    QTest::mouseClick(ButtonOf(dialog, "Build"), Qt::LeftButton);
    ASSERT_TRUE(dialog->Building());
    QPointer<WheelDialog> watched = dialog;
    Close(dialog);
    EXPECT_TRUE(QTest::qWaitFor([&] { return watched.isNull(); }, BuildWithinMs));
}

TEST_F(WheelDialogTest, ThePoolLastUsedIsThereAtTheNextOpening)
{
    WheelDialog* dialog = OpenOn(Main());
    ASSERT_NE(dialog, nullptr);
    dialog->Board()->SetPool({});
    dialog->Board()->setFocus();
    QTest::keyClicks(dialog->Board(), "0307121314151617181920");
    Close(dialog);
    const std::vector<int> pool { 3, 7, 12, 13, 14, 15, 16, 17, 18, 19, 20 };
    // On another window too, and after the program has started again.
    dialog = OpenOn(Open(Command::OpenPatterns));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->Board()->Pool(), pool);
    Click(dialog, 3);
    Close(dialog);
    LeaveToMain();
    TearDown();
    SetUp();
    dialog = OpenOn(Main());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->Board()->Pool(), std::vector<int>(pool.begin() + 1, pool.end()));
    Close(dialog);

    // What is read back: numbers of 1..36, each once, in order; anything else is left out.
    const struct {
        const char* text;
        std::vector<int> pool;
    } cases[] = {
        { "", {} },
        { "3,7,12", { 3, 7, 12 } },
        { "12,3,12,0,37,x,5x,,36", { 3, 12, 36 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(PoolFromSettingText(c.text), c.pool);
    }
    EXPECT_EQ(PoolSettingText({ 3, 7, 12 }), "3,7,12");
}

TEST_F(WheelDialogTest, CopySaveAndPrintGiveTheTickets)
{
    WheelDialog* dialog = OpenOn(Main());
    ASSERT_NE(dialog, nullptr);
    dialog->Board()->SetPool(Range(1, 8));
    ASSERT_TRUE(dialog->ChooseGuarantee({ 2, 2 }));
    ASSERT_TRUE(BuildAndWait(dialog));
    const std::vector<stats::WheelTicket> tickets = dialog->Tickets();
    ASSERT_FALSE(tickets.empty());
    std::string lines, csv = "n1,n2,n3,n4,n5\n";
    for (const stats::WheelTicket& ticket : tickets) {
        lines += TicketText(ticket) + "\n";
        std::string row;
        for (int n : ticket)
            row += (row.empty() ? "" : ",") + std::to_string(n);
        csv += row + "\n";
    }

    QApplication::clipboard()->clear();
    QTest::mouseClick(ButtonOf(dialog, "Copy"), Qt::LeftButton);
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), lines);

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QString proposed;
    platform::SetSaveNameChooser([&](QWidget*, const QString& path) {
        proposed = path;
        return folder.filePath(QStringLiteral("wheel.csv"));
    });
    QTest::mouseClick(ButtonOf(dialog, "Save..."), Qt::LeftButton);
    platform::SetSaveNameChooser(nullptr);
    EXPECT_EQ(QFileInfo(proposed).fileName(), "wheel-8-numbers-2-if-2.csv");
    EXPECT_EQ(ReadAll(folder.filePath(QStringLiteral("wheel.csv"))).toStdString(), csv);

    const QString pdf = folder.filePath(QStringLiteral("wheel.pdf"));
    platform::SetPrinterChooser([&](QPrinter& printer, QWidget*) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    });
    QTest::mouseClick(ButtonOf(dialog, "Print..."), Qt::LeftButton);
    platform::SetPrinterChooser(nullptr);
    ASSERT_TRUE(QFile::exists(pdf));
    const ProcessRun text
        = RunProcess(QStringLiteral("pdftotext"), { "-layout", pdf, "-" }, { .wait_ms = 60000 });
    ASSERT_TRUE(text.finished) << "pdftotext (poppler-utils) did not run";
    ASSERT_EQ(text.exit_code, 0) << qPrintable(text.err);
    // The text as the page holds it, without the blanks, which a PDF keeps only as gaps.
    auto squeezed = [](std::string text) {
        std::erase(text, ' ');
        return text;
    };
    const std::string printed = squeezed(text.out.toStdString());
    EXPECT_NE(printed.find(squeezed(lines)), std::string::npos) << printed;
    // The figures above them, wrapped to the page: the start of the first.
    EXPECT_NE(printed.find(squeezed(dialog->Summary().front()).substr(0, 30)), std::string::npos)
        << printed;
    Close(dialog);
}

// The figures as the dialog words them, for the one ticket that is a wheel of a pool of five:
// its best ticket is a single ticket, whose chance of j matches is C(5, j) C(31, 5 - j) / 376992
// (1, 155, 4650, 44950, 157325 and 169911 draws for 5 down to 0), "1 in N" rounded to whole
// draws; the guarantee 5 if 5 applies only when the five drawn are the pool, 1 in 376992.
TEST(WheelDialogTexts, TheFiguresOfOneTicketAreASingleTicketsChances)
{
    const std::vector<int> pool = Range(1, 5);
    const stats::WheelGuarantee five { 5, 5 };
    const stats::WheelFigures figures = FiguresOfWheel(history::ProgramGame, pool, { pool }, five);
    EXPECT_EQ(BestTicketSentence(figures),
        "In one draw the best of the tickets matches 5 numbers with chance 2.7e-06 (1 in "
        "380000); 4 numbers with chance 0.000411 (1 in 2400); 3 numbers with chance 0.012334 (1 "
        "in 81); 2 numbers with chance 0.119233 (1 in 8); 1 number with chance 0.417317 (1 in 2); "
        "0 numbers with chance 0.450702 (1 in 2).");
    EXPECT_EQ(ConditionSentence(five, figures.condition_chance),
        "The chance in one draw that at least 5 of the 5 drawn numbers are in the pool, so that "
        "the guarantee applies: 2.7e-06 (1 in 380000).");
}

} // namespace qv::ui

// Program entry: a subcommand of the command line, or the options of the windows, the
// application object and its event loop.
#include "app/analyzer_app.h"
#include "app/screenshot_tour.h"
#include "cli/command_line.h"
#include "history/saved_history.h"

#include <QApplication>
#include <QCommandLineParser>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The exit code of a command line that cannot be carried out.
constexpr int CommandLineError = 2;

// The offscreen platform warns about window operations it cannot carry out (raising, size
// hints); on a tour they are expected and only bury what matters.
void QuietOffscreenMessages(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (text.startsWith(QLatin1String("This plugin does not support")))
        return;
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, text)));
}

// The names that place the user's files: the windows and the subcommands find the same default
// history file through them.
void SetProgramNames()
{
    QCoreApplication::setApplicationName(QStringLiteral("quorvane-lottery-analyzer"));
    QCoreApplication::setApplicationVersion(QStringLiteral(QV_VERSION));
}

// A subcommand runs without a display: a core application only, no window.
int RunCommandLine(int argc, char** argv)
{
    QCoreApplication qt(argc, argv);
    SetProgramNames();
    const std::vector<std::string> arguments(argv + 2, argv + argc);
    const CommandIo io { stdout, stderr, ::isatty(STDERR_FILENO) == 1 };
    return RunSubcommand(argv[1], arguments, io, ImportDraws);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && IsSubcommand(argv[1]))
        return RunCommandLine(argc, argv);
    // The tour needs no display; the platform must be chosen before Qt starts.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--screenshots") == 0) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
            qInstallMessageHandler(QuietOffscreenMessages);
        }
    }
    QApplication qt(argc, argv);
    SetProgramNames();
    // Lets the desktop match the windows with the installed desktop entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("quorvane-lottery-analyzer"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral(
            "Analyzer of the draw history of a lotto game of five numbers out of 36.\n\n")
        + QString::fromStdString(SubcommandSummary()));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption screenshots(QStringLiteral("screenshots"),
        QStringLiteral("Open every window offscreen and write each one as <folder>/NAME.png."),
        QStringLiteral("folder"));
    parser.addOption(screenshots);
    const QCommandLineOption data(QStringLiteral("data"),
        QStringLiteral("Load and save the draw history in <file> instead of draws.csv in the "
                       "user's application data folder."),
        QStringLiteral("file"));
    parser.addOption(data);
    parser.process(qt);

    if (parser.isSet(data)) {
        if (std::optional<QString> fault = SavedHistory::NamedFileFault(parser.value(data))) {
            std::fprintf(stderr, "quorvane-lottery-analyzer: %s\n", qPrintable(*fault));
            return CommandLineError;
        }
    }
    AnalyzerApp app;
    if (parser.isSet(data))
        app.SetDataFile(parser.value(data));
    if (parser.isSet(screenshots)) {
        // Nobody is there to close a message box.
        app.SetMessageBoxes(AnalyzerApp::MessageBoxes::Off);
        return RunScreenshotTour(app, parser.value(screenshots));
    }
    return app.Run();
}

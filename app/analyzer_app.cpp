// AnalyzerApp: loads the built-in history and makes the main window.
#include "app/analyzer_app.h"

#include "analyses/random_generator.h"
#include "app/main_window.h"
#include "history/draw_history.h"

#include <QFile>
#include <QGuiApplication>
#include <QMessageBox>
#include <cstdio>

namespace {

const char* const HistoryResource = ":/resources/history.bin";

// Messages go to standard error always, and into a message box when a user can see one.
void Report(const QString& text)
{
    std::fprintf(stderr, "quorvane-lottery-analyzer: %s\n", qPrintable(text));
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        QMessageBox::critical(nullptr, QStringLiteral("Quorvane Lottery Analyzer"), text);
}

} // namespace

AnalyzerApp::AnalyzerApp()
    : Application(QStringLiteral("QV"))
    , random_(std::make_unique<ClockSeededRandomSource>())
{
}

AnalyzerApp::~AnalyzerApp() = default;

AnalyzerApp& AnalyzerApp::Get() { return *static_cast<AnalyzerApp*>(Instance()); }

void AnalyzerApp::SetRandomSource(std::unique_ptr<RandomSource> source)
{
    random_ = std::move(source);
}

void AnalyzerApp::SetHistory(DrawHistory history)
{
    history_ = std::make_unique<DrawHistory>(std::move(history));
    history_->BuildRecentDraws();
}

bool AnalyzerApp::StoreEntry(std::int16_t ring_cursor, const Draw& numbers)
{
    if (ring_cursor == RecentRows) {
        if (history_->AppendDraw(numbers))
            return true;
        Report(QStringLiteral("the history is full: it holds %1 draws, the most it can hold, so "
                              "the new draw was not saved")
                   .arg(history_->TotalDraws()));
        return false;
    }
    const auto index = std::int16_t(history_->TotalDraws() - RecentRows + ring_cursor);
    return ring_cursor >= 1 && ring_cursor < RecentRows && history_->ReplaceDraw(index, numbers);
}

bool AnalyzerApp::LoadHistory()
{
    QFile file(QString::fromLatin1(HistoryResource));
    if (!file.open(QIODevice::ReadOnly)) {
        start_error_ = QStringLiteral("the built-in draw history is missing from the program");
        return false;
    }
    const QByteArray bytes = file.readAll();
    auto loaded = DrawHistory::FromImage(std::span(
        reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size())));
    if (auto* error = std::get_if<HistoryError>(&loaded)) {
        start_error_ = QStringLiteral("the built-in draw history is damaged: %1")
                           .arg(QString::fromStdString(error->message));
        return false;
    }
    history_ = std::make_unique<DrawHistory>(std::move(std::get<DrawHistory>(loaded)));
    return true;
}

bool AnalyzerApp::InitMainWindow()
{
    if (!LoadHistory()) {
        Report(start_error_);
        return false;
    }
    auto* main_window = new ::MainWindow(QStringLiteral("Quorvane Lottery Analyzer"));
    SetMainWindow(main_window);
    if (!MakeWindow(main_window)) {
        start_error_ = QStringLiteral("the main window could not be created");
        Report(start_error_);
        return false;
    }
    return true;
}

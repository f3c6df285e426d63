// AnalyzerApp, the application object: it owns the shared state and the draw history and makes
// the main window.
#pragma once

#include "app/shared_state.h"
#include "platform/application.h"

#include <QString>
#include <memory>

class DrawHistory;
class RandomSource;
class MainWindow;

class AnalyzerApp final : public Application {
public:
    AnalyzerApp();
    ~AnalyzerApp() override;

    static AnalyzerApp& Get();

    SharedState& State() { return state_; }
    DrawHistory& History() { return *history_; }
    // Puts another history in the store's place (RecentDraws built anew); every view shows it at
    // its next paint.
    void SetHistory(DrawHistory history);
    RandomSource& Random() { return *random_; }
    // Tests replace the clock-seeded source with one they control.
    void SetRandomSource(std::unique_ptr<RandomSource> source);

    // Why the last start failed, for the message the program shows.
    const QString& StartError() const { return start_error_; }

protected:
    bool InitMainWindow() override;

private:
    bool LoadHistory();

    SharedState state_;
    std::unique_ptr<DrawHistory> history_;
    std::unique_ptr<RandomSource> random_;
    QString start_error_;
};

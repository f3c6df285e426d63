// AnalyzerApp, the application object: it owns the shared state and the draw history and makes
// the main window.
#pragma once

#include "app/shared_state.h"
#include "platform/application.h"

#include <QString>
#include <array>
#include <cstdint>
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

    // Stores a complete entry as the numbers of RecentDraws row `ring_cursor`: 1..312 correct a
    // stored draw, 313 appends the next draw. Returns false, changing nothing, when the store
    // cannot take it (a full store), after telling the user why.
    bool StoreEntry(std::int16_t ring_cursor, const std::array<std::uint8_t, 5>& numbers);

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

// ChanceDialog, "How Much Is Chance?": a modal dialog, owned by a window, that answers in plain
// sentences for what the window shows. The statistics run on a thread of their own, on a copy of
// the draws, behind a progress bar with a Cancel button when they take longer than a moment.
#pragma once

#include "ui/chance_texts.h"

#include <QDialog>
#include <QTimer>
#include <memory>
#include <thread>

class AnalyzerWindow;
class QLabel;
class QProgressBar;
class QPushButton;

// How long the statistics may take before the progress bar shows.
inline constexpr int ProgressShownAfterMs = 100;

class ChanceDialog final : public QDialog {
public:
    ChanceDialog(AnalyzerWindow& owner, const ChanceQuestion& question, std::vector<Draw> draws);
    // Cancels the statistics still running and waits for their thread, which then touches
    // nothing of the dialog's.
    ~ChanceDialog() override;

    // Whether the answer is shown.
    bool Finished() const { return finished_; }
    // The sentences shown, empty until the answer is there.
    const std::vector<std::string>& Sentences() const { return sentences_; }

private:
    struct Job;

    void Poll();
    void ShowAnswer();

    std::shared_ptr<Job> job_;
    std::thread worker_;
    QTimer poll_;
    QLabel* text_;
    QProgressBar* progress_;
    QPushButton* cancel_;
    QPushButton* close_;
    bool finished_ = false;
    std::vector<std::string> sentences_;
};

// Opens the window's chance dialog, modal to the program, and returns at once.
ChanceDialog* OpenChanceDialog(AnalyzerWindow& window);

// The progress line: the work on a thread, the seconds counted on the terminal meanwhile.
#include "cli/progress.h"

#include <future>
#include <string>

namespace {

constexpr std::chrono::milliseconds ProgressStep { 250 };

} // namespace

void RunWithProgress(
    const CommandIo& io, const std::string& label, const std::function<void()>& work)
{
    if (!io.err_is_terminal) {
        work();
        return;
    }
    const auto start = std::chrono::steady_clock::now();
    std::future<void> done = std::async(std::launch::async, work);
    bool shown = false;
    std::size_t width = 0;
    for (auto wait = ProgressDelay; done.wait_for(wait) != std::future_status::ready;
         wait = ProgressStep) {
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
            std::chrono::steady_clock::now() - start);
        const std::string line = label + "... " + std::to_string(seconds.count()) + " s";
        width = std::max(width, line.size());
        Write(io.err, "\r");
        Write(io.err, line);
        std::fflush(io.err);
        shown = true;
    }
    if (shown) {
        Write(io.err, "\r");
        Write(io.err, std::string(width, ' '));
        Write(io.err, "\r");
        std::fflush(io.err);
    }
    done.get(); // passes on an exception of the work
}

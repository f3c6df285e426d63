#include "history/game_history.h"

#include <algorithm>
#include <iterator>

std::span<const GameDraw> GameHistory::EraDraws(int e) const
{
    if (e < 0 || e >= EraCount())
        return {};
    const auto first = std::size_t(std::clamp(eras[e].first, 0, int(draws.size())));
    const auto end = e + 1 < EraCount()
        ? std::size_t(std::clamp(eras[e + 1].first, int(first), int(draws.size())))
        : draws.size();
    return std::span(draws).subspan(first, end - first);
}

bool GameHistory::IsProgramHistory() const
{
    if (eras.size() != 1 || eras[0].game != ProgramGame)
        return false;
    for (std::size_t k = 0; k < draws.size(); ++k) {
        const DrawDate date = DateOfDraw(std::int16_t(std::min<std::size_t>(k, MaxArchiveCount)));
        if (draws[k].number != int(k) + 1
            || draws[k].date != CalendarDate { date.year, date.month, date.day })
            return false;
    }
    return true;
}

namespace {

// Why `numbers` cannot be `count` distinct numbers of 1..`pool`, naming the pool as `what`.
std::string PoolFault(
    const std::vector<std::uint8_t>& numbers, int count, int pool, const std::string& what)
{
    if (int(numbers.size()) != count)
        return what + " holds " + std::to_string(numbers.size()) + " numbers, not "
            + std::to_string(count);
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        if (numbers[i] < 1 || numbers[i] > pool)
            return what + " number " + std::to_string(numbers[i]) + " is outside 1.."
                + std::to_string(pool);
        if (std::find(numbers.begin(), numbers.begin() + std::ptrdiff_t(i), numbers[i])
            != numbers.begin() + std::ptrdiff_t(i))
            return what + " number " + std::to_string(numbers[i]) + " is repeated";
    }
    return {};
}

} // namespace

std::string GameDrawFault(const Game& game, const GameDraw& draw)
{
    if (std::string fault = PoolFault(draw.main, game.count, game.pool, "the main pool");
        !fault.empty())
        return fault;
    if (game.bonus) {
        if (draw.bonus < 1 || draw.bonus > game.pool)
            return "the bonus ball " + std::to_string(draw.bonus) + " is outside 1.."
                + std::to_string(game.pool);
        if (std::find(draw.main.begin(), draw.main.end(), draw.bonus) != draw.main.end())
            return "the bonus ball " + std::to_string(draw.bonus) + " is one of the main numbers";
    } else if (draw.bonus != 0) {
        return "the game has no bonus ball";
    }
    return PoolFault(draw.second, game.second_count, game.second_pool, "the second pool");
}

GameHistory ProgramHistory(std::span<const Draw> archive)
{
    GameHistory history { .eras = { Era { ProgramGame, 0 } }, .draws = {} };
    history.draws.reserve(archive.size());
    for (std::size_t k = 0; k < archive.size(); ++k) {
        const DrawDate date = DateOfDraw(std::int16_t(std::min<std::size_t>(k, MaxArchiveCount)));
        history.draws.push_back(GameDraw { .number = int(k) + 1,
            .date = { date.year, date.month, date.day },
            .main = { archive[k].begin(), archive[k].end() },
            .bonus = 0,
            .second = {} });
    }
    return history;
}

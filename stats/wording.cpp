// One plain sentence for each statistic's p-value.
#include "stats/wording.h"

#include <cmath>
#include <string_view>

namespace {

// Below these, a result is called unusual or rare.
constexpr double UnusualBelow = 0.05;
constexpr double RareBelow = 0.001;

struct Words {
    std::string_view subject; // what is at least as extreme
    std::string_view among; // where it happens
};

// By Finding.
constexpr Words FindingWords[] = {
    { "As uneven as", "random histories" },
    { "A top count this high in", "random histories" },
    { "A count this far from the expected in", "random histories" },
    { "A longest wait this long in", "random histories" },
    { "A wait this long in", "random histories" },
    { "A pair this frequent in", "random histories" },
    { "A trend this steep in", "random histories" },
    { "Gaps this far from the usual spread in", "random histories" },
    { "As many matches by pure luck in", "random runs of plays" },
};

std::string_view Verdict(double p)
{
    if (p < RareBelow)
        return "rare for chance alone, worth a closer look";
    if (p < UnusualBelow)
        return "unusual, but among many checks a few always are";
    return "nothing beyond chance";
}

} // namespace

std::string PlainSentence(Finding finding, double p_value, int sims)
{
    const Words& words = FindingWords[int(finding)];
    std::string sentence(words.subject);
    if (sims > 0 && p_value * (sims + 1) < 1.5) {
        // No simulated history reached it: the p-value is 1 / (N + 1), a bound, not a rate.
        sentence += " fewer than 1 in " + std::to_string(sims);
    } else if (p_value >= 0.5) {
        sentence += " most";
    } else {
        sentence += " 1 in " + std::to_string(std::llround(1.0 / p_value));
    }
    sentence += " ";
    sentence += words.among;
    sentence += ": ";
    sentence += Verdict(p_value);
    sentence += ".";
    return sentence;
}

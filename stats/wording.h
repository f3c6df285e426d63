// One plain sentence for each statistic's p-value, shared by every place that shows a report.
#pragma once

#include <string>

// What a p-value is about; each kind has its own words.
enum class Finding {
    Evenness, // the frequency chi-square
    TopCount, // the most frequent number
    NumberCount, // one number's count
    LongestGap, // the longest current gap
    CurrentGap, // one number's current gap
    TopPair, // the most frequent pair
    Trend, // one number's slope
    GapFit, // the spread of gaps against the geometric
    StrategyMatches, // a backtested strategy's matches
};

// A sentence a player understands, for example "As uneven as 1 in 4 random histories: nothing
// beyond chance." `sims` is the number of simulated histories behind a simulated p-value, 0 for
// an exact one; a simulated p-value that none of them reached is said so.
std::string PlainSentence(Finding finding, double p_value, int sims = 0);

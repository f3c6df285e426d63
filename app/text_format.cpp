// Number texts.
#include "app/text_format.h"

#include <cmath>
#include <cstdio>

std::string PadLeft(std::string text, int width)
{
    if (int(text.size()) < width)
        text.insert(0, std::size_t(width) - text.size(), ' ');
    return text;
}

std::string RightAligned(int value, int width) { return PadLeft(std::to_string(value), width); }

std::string FixedPoint(double value, int decimals)
{
    if (!std::isfinite(value))
        return value != value ? "nan" : (value < 0 ? "-inf" : "inf");
    const bool negative = value < 0;
    // A value rounds on a true half only if its exact expansion ends at the digit after the
    // last one kept, which needs it to be a whole multiple of 2^-(decimals + 1). Any other value
    // is rounded correctly by printf itself, whose result is exact.
    const double scaled = std::ldexp(std::fabs(value), decimals + 1);
    if (scaled != std::floor(scaled)) {
        char text[400];
        const int length = std::snprintf(text, sizeof text, "%.*f", decimals, value);
        if (length > 0 && std::size_t(length) < sizeof text)
            return std::string(text, std::size_t(length));
    }
    // Every double below 2^53 in size has an exact decimal expansion of at most 1074 digits
    // after the point; 1100 digits leave nothing to chance, so the rounding below sees the
    // exact value and a true half is a true half.
    constexpr int ExactDigits = 1100;
    std::string exact(ExactDigits + 400, '\0');
    const int length
        = std::snprintf(exact.data(), exact.size(), "%.*f", ExactDigits, std::fabs(value));
    exact.resize(std::size_t(length));
    const std::size_t point = exact.find('.');
    std::string digits = exact.substr(0, point) + exact.substr(point + 1, std::size_t(decimals));
    const bool round_up = exact[point + 1 + std::size_t(decimals)] >= '5';
    if (round_up) {
        int i = int(digits.size()) - 1;
        while (i >= 0 && digits[std::size_t(i)] == '9')
            digits[std::size_t(i--)] = '0';
        if (i < 0)
            digits.insert(0, 1, '1');
        else
            ++digits[std::size_t(i)];
    }
    std::string whole = digits.substr(0, digits.size() - std::size_t(decimals));
    std::string text = (negative ? "-" : "") + whole;
    if (decimals > 0)
        text += "." + digits.substr(digits.size() - std::size_t(decimals));
    return text;
}

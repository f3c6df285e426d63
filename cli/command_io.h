// Where a subcommand writes: its output, its messages, and whether a person watches the messages.
#pragma once

#include <cstdio>
#include <string_view>

struct CommandIo {
    std::FILE* out = stdout;
    std::FILE* err = stderr;
    // Whether the messages go to a terminal, where a progress line helps (and nowhere else).
    bool err_is_terminal = false;
};

inline void Write(std::FILE* file, std::string_view text)
{
    std::fwrite(text.data(), 1, text.size(), file);
}

// How every message of the program begins.
inline constexpr std::string_view MessagePrefix = "quorvane-lottery-analyzer: ";

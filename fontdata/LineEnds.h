#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct TCrLfCopied {
    std::size_t Read = 0;
    std::size_t Written = 0;
};

// Copies whole lines of text to out, every '\n' written as CR LF, as far as
// they fit in `room` bytes; adds the line ends copied to `lines`, and when
// `ends` is given, where each copied line ends in out (past its LF) plus
// `base`. Text after the last '\n' is copied only when all of it fits.
// Sixteen or eight bytes at a time: rows are short, so a search per line
// would cost more than the copy.
TCrLfCopied CopyWithCrLf(const char* in, std::size_t size, char* out, std::size_t room, std::size_t& lines,
    std::vector<std::uint32_t>* ends = nullptr, std::uint32_t base = 0);

#pragma once

// One read of the line within received bytes: where its bytes lie and the
// steady clock's time it was read (nanoseconds since the clock's epoch).

#include <QtGlobal>

#include <chrono>
#include <vector>

namespace rovi {

struct ReadPiece {
    qsizetype offset = 0;
    qsizetype size = 0;
    qint64 ns = 0;
};
using ReadPieces = std::vector<ReadPiece>;

inline qint64 SteadyNs(std::chrono::steady_clock::time_point at)
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(at.time_since_epoch()).count();
}
inline qint64 SteadyNowNs()
{
    return SteadyNs(std::chrono::steady_clock::now());
}
// The time SteadyNs gave `ns` for.
inline std::chrono::steady_clock::time_point SteadyAt(qint64 ns)
{
    return std::chrono::steady_clock::time_point(std::chrono::nanoseconds(ns));
}

} // namespace rovi

#pragma once

// Where a chart's axis puts its ticks: round steps (1, 2 or 5 times a power
// of ten) covering a range, at most a given number of them. Plain C++.

#include <vector>

namespace rovi {

struct AxisTicks {
    double low = 0;  // the axis' ends: the range widened to whole steps
    double high = 1;
    double step = 1;
    std::vector<double> at; // low, low + step, … high
};

// Ticks for [low, high] with at most `most` steps (at least 1). An empty or
// reversed range is taken as [low, low + 1]; values that are not finite as 0.
AxisTicks TicksFor(double low, double high, int most);

} // namespace rovi

/*
 * Picks a round tick step by trying 1, 2, 5 and then 10 times the power of ten just below the
 * range divided by the step limit. It then widens both ends to whole steps and lists every tick
 * from low to high.
 */
#include "axisticks.h"

#include <cmath>

namespace rovi {

AxisTicks TicksFor(double low, double high, int most)
{
    if (!std::isfinite(low))
        low = 0;
    if (!std::isfinite(high))
        high = 0;
    if (!(high > low))
        high = low + 1;
    if (most < 1)
        most = 1;
    const double rough = (high - low) / most;
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    double step = power;
    for (const double factor : {1.0, 2.0, 5.0, 10.0}) {
        step = factor * power;
        // Counts whole steps once the ends are widened; the 1e-9 nudges stop an end that already
        // lies on a step from adding one more. Example: 0..7 with most 5 gives 7 steps at step 1,
        // but 4 at step 2, so the ticks are 0, 2, 4, 6, 8.
        if ((std::ceil(high / step - 1e-9) - std::floor(low / step + 1e-9)) <= most)
            break;
    }
    AxisTicks ticks;
    ticks.step = step;
    ticks.low = std::floor(low / step + 1e-9) * step;
    ticks.high = std::ceil(high / step - 1e-9) * step;
    const int count = static_cast<int>(std::lround((ticks.high - ticks.low) / step));
    for (int i = 0; i <= count; ++i)
        ticks.at.push_back(ticks.low + i * step);
    return ticks;
}

} // namespace rovi

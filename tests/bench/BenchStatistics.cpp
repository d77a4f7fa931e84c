/*
 * Median and minimum of repeated timings; an empty list gives NaN for both.
 */
#include "tests/bench/BenchStatistics.h"

#include <algorithm>
#include <limits>

double medianOf(std::vector<double> values)
{
    if (values.empty())
        return std::numeric_limits<double>::quiet_NaN();
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    // Even counts average the two middles: 4, 1, 3, 2 sorts to 1 2 3 4 and gives 2.5.
    if (values.size() % 2 == 1)
        return values[middle];
    return (values[middle - 1] + values[middle]) / 2;
}

double minimumOf(const std::vector<double> &values)
{
    if (values.empty())
        return std::numeric_limits<double>::quiet_NaN();
    return *std::min_element(values.begin(), values.end());
}

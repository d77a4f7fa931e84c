#pragma once

#include <vector>

// Summaries of repeated measurements. Medians rather than means, since a
// timing run that another process interrupted is far off and would drag a
// mean with it.

double medianOf(std::vector<double> values);
double minimumOf(const std::vector<double> &values);

// Splits the rows of a picture operation between the processor's cores: a
// whole-record apply on a large photograph should take about a second.
#pragma once

#include <functional>

// Runs work(first, end) over [0, rows) in bands, one per worker thread.
void ForEachRowBand(int rows, const std::function<void(int first, int end)>& work);

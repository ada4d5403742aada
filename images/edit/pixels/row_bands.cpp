/*
 * Divides a row range into nearly equal bands, runs the first on the calling thread and the others
 * on new threads, and returns when all are done.
 */
#include "images/edit/pixels/row_bands.h"

#include <algorithm>
#include <thread>
#include <vector>

void ForEachRowBand(int rows, const std::function<void(int first, int end)>& work) {
  // Small pictures are not worth a thread start.
  constexpr int kRowsPerBandAtLeast = 64;
  // hardware_concurrency may return 0 when the count is unknown.
  const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  const int bands = std::clamp(rows / kRowsPerBandAtLeast, 1, cores);
  if (bands == 1) {
    work(0, rows);
    return;
  }
  std::vector<std::thread> workers;
  // Rounded up so that no row is left over: 300 rows in 4 bands give 75 each.
  const int perBand = (rows + bands - 1) / bands;
  for (int first = perBand; first < rows; first += perBand)
    workers.emplace_back(work, first, std::min(rows, first + perBand));
  work(0, std::min(rows, perBand));
  for (std::thread& worker : workers) worker.join();
}

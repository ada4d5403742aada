// The "_status" file of a job folder, which the converter reads to follow
// the job.
#pragma once

#include <cstdint>

#include "printer/driver/base/shared_string.h"

inline constexpr char kStatusFileMutex[] = "skellion_statusfile_mutex";

enum JobState : std::uint32_t {
  kJobOpened = 1,
  kJobPageStarted = 2,
  kJobEnded = 3,
  kJobAborted = 4,
};

// Rewrites the file whole under the status mutex, so that a reader holding
// the mutex never sees half of it. Nothing without a job folder; throws
// FileNotFoundException when the file cannot be made.
void WriteStatusFile(const GrendakBase::SharedString& jobFolder, std::uint32_t value);
// While a job is open its process holds the job's folder locked (the lock
// goes with the process, however it ends): a folder left opened or between
// pages that no process holds belongs to a job that was killed, and the
// next job to open marks it aborted.
void HoldJobFolder(const GrendakBase::SharedString& jobFolder);
void MarkAbandonedJobs(const GrendakBase::SharedString& spoolFolder);
// A state with a page count in the upper 16 bits.
constexpr std::uint32_t StatusValue(std::uint32_t state, std::uint32_t pages) {
  return state + (pages & 0xFFFF) * 65536;
}

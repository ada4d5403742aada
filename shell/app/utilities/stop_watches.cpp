/*
 * Keeps stop-watches in a hash table of chained buckets, made when the first watch starts.
 * Starting finds or creates the watch of an id, and ending closes its interval and remembers the
 * watch, so that ending the same id again skips the search. The table has no lock.
 */
#include "shell/app/utilities/stop_watches.h"

#include <array>
#include <memory>

#include "foundation/support/ustopwatch.h"

namespace {

constexpr int kBucketCount = 255;

struct NamedStopWatch {
  NamedStopWatch(int watchId, const char16_t* name) : id(watchId), watch(name) {}
  int id;
  bool running = false;
  UStopWatch watch;
  std::unique_ptr<NamedStopWatch> next;
};

// Timing is on in this program; nothing switches it off.
constexpr bool kTimingOn = true;

using Buckets = std::array<std::unique_ptr<NamedStopWatch>, kBucketCount>;
std::unique_ptr<Buckets> buckets;
// Stays valid because watches are never removed, and putting a new one at a chain's head moves the
// owning pointers, not the watches.
NamedStopWatch* lastEnded = nullptr;

NamedStopWatch* FindWatch(int id) {
  // A negative id would give a negative remainder and index outside the array.
  if (!buckets || id < 0) return nullptr;
  // Ids that differ by a multiple of 255 share a chain, as 5 and 260 do, so the id itself is
  // compared.
  for (NamedStopWatch* watch = (*buckets)[id % kBucketCount].get(); watch; watch = watch->next.get()) {
    if (watch->id == id) return watch;
  }
  return nullptr;
}

}  // namespace

void StartStopWatch(int id, const char16_t* name) {
  if (!kTimingOn || id < 0) return;
  if (!buckets) buckets = std::make_unique<Buckets>();
  NamedStopWatch* watch = FindWatch(id);
  if (watch == nullptr) {
    auto made = std::make_unique<NamedStopWatch>(id, name);
    std::unique_ptr<NamedStopWatch>& head = (*buckets)[id % kBucketCount];
    made->next = std::move(head);
    head = std::move(made);
    watch = head.get();
  } else if (watch->running) {
    watch->watch.Stop();
  }
  watch->running = true;
  watch->watch.Start();
}

int EndStopWatch(int id) {
  if (!kTimingOn) return 0;
  NamedStopWatch* watch = lastEnded != nullptr && lastEnded->id == id ? lastEnded : FindWatch(id);
  if (watch == nullptr) return 0;
  lastEnded = watch;
  if (!watch->running) return 0;
  watch->running = false;
  return watch->watch.Stop();
}

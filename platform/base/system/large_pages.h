// Large blocks of memory straight from the system, backed by huge pages
// where the system offers them: a block that is filled quickly then costs
// one page fault per 2 MiB instead of one per 4 KiB.
#pragma once

#include <cstddef>

namespace pl {

// Zeroed memory of at least bytes, aligned to 2 MiB; null when the system
// refuses. Without hugePages it is left to small pages, which come resident
// one at a time as they are first written.
void* AllocateLargePages(std::size_t bytes, bool hugePages = true);
// Gives back a block of AllocateLargePages with the same size.
void FreeLargePages(void* block, std::size_t bytes);

// Advises huge pages for a fresh, writable mapping and writes its first
// byte at once, timed. On some virtual machines a huge page whose memory the
// host has taken back costs 10-25 ms at its first write, where small pages
// for the same memory cost about 1 ms: after one such write the process
// gives the advice no more and leaves its memory to small pages (a write
// slowed by the scheduler costs no more than small pages). False when no
// advice was given.
bool AdviseHugePages(void* start, std::size_t bytes);
// Whether this process still gives the advice.
bool HugePagesStillAdvised();

// Judges the first writes of huge pages: whether they still pay.
class HugePageJudge {
 public:
  // A first write slower than this costs more than small pages would.
  static constexpr long long kSlowMicroseconds = 3000;
  static constexpr int kSlowWritesToStop = 1;

  bool Pays() const { return slowWrites_ < kSlowWritesToStop; }
  // Takes one first write's time; false once huge pages no longer pay.
  bool Record(long long microseconds) {
    if (microseconds > kSlowMicroseconds) ++slowWrites_;
    return Pays();
  }

 private:
  int slowWrites_ = 0;
};

// Address space set aside without memory behind it, so that one range can
// grow in place: null when the system refuses. Huge pages back it where the
// system offers them.
void* ReserveAddressSpace(std::size_t bytes);
// Puts zeroed, writable memory behind part of a reserved range; false when
// the system refuses.
bool CommitAddressSpace(void* start, std::size_t bytes);
// Takes the memory back from part of a reserved range, which stays reserved.
void DecommitAddressSpace(void* start, std::size_t bytes);
void ReleaseAddressSpace(void* start, std::size_t bytes);

}  // namespace pl

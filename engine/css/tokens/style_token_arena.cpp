#include "engine/css/tokens/style_token_arena.h"

#include <algorithm>
#include <bit>
#include <limits>
#include <map>
#include <mutex>
#include <new>
#include <unordered_map>
#include <vector>

#include "engine/css/tokens/style_token_list.h"
#include "platform/base/system/large_pages.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define STYLE_ARENA_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define STYLE_ARENA_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define STYLE_ARENA_POISON(p, n) ((void)(p), (void)(n))
#define STYLE_ARENA_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace style_arena {

namespace {

// Pieces up to kLargeUnits go by powers of two from a range's smallest (8
// characters, a group of tokens); larger ones by multiples of kLargeUnits,
// split from and merged back into the free ones that fit best.
constexpr std::uint32_t kSmallestUnits = 8;
constexpr std::uint32_t kLargeUnits = std::uint32_t{1} << 20;
constexpr std::size_t kClassCount = 18;  // 8 .. 2^20
// Memory goes behind a range this much at a time.
constexpr std::size_t kCommitStep = std::size_t{4} << 20;
// The least address space worth having when the system will not give more.
constexpr std::size_t kSmallestRange = std::size_t{16} << 20;

// Of a size RoundUp gave.
std::size_t ClassOf(std::uint32_t units) {
  return static_cast<std::size_t>(std::countr_zero(std::bit_ceil(std::max(units, kSmallestUnits)))) - 3;
}

std::uint32_t RoundUp(std::uint32_t units, std::uint32_t smallest) {
  if (units <= kLargeUnits) return std::bit_ceil(std::max(units, smallest));
  const std::uint64_t rounded = (std::uint64_t{units} + kLargeUnits - 1) / kLargeUnits * kLargeUnits;
  if (rounded > std::numeric_limits<std::uint32_t>::max()) throw std::bad_alloc();
  return static_cast<std::uint32_t>(rounded);
}

class Range {
 public:
  // poison: pieces not handed out are poisoned for the address sanitizer.
  // Pieces start at multiples of smallest, a power of two from kSmallestUnits
  // on.
  Range(std::size_t unitBytes, std::uint64_t units, bool poison, std::uint32_t smallest = kSmallestUnits)
      : unitBytes_(unitBytes), poison_(poison), smallest_(smallest), top_(smallest) {
    std::size_t bytes = units * unitBytes;
    while (bytes >= kSmallestRange && !(base_ = static_cast<char*>(pl::ReserveAddressSpace(bytes)))) bytes /= 2;
    if (base_) {
      reserved_ = bytes;
      units_ = static_cast<std::uint32_t>(
          std::min<std::size_t>(bytes / unitBytes, std::numeric_limits<std::uint32_t>::max()));
    }
  }

  char* Base() const { return base_; }

  std::uint32_t Take(std::uint32_t count) {
    const std::uint32_t size = RoundUp(count, smallest_);
    std::lock_guard<std::mutex> lock(mutex_);
    std::uint32_t first = 0;
    if (size <= kLargeUnits) {
      std::vector<std::uint32_t>& free = small_[ClassOf(size)];
      if (!free.empty()) {
        first = free.back();
        free.pop_back();
      }
    } else if (auto fit = large_.lower_bound(size); fit != large_.end()) {
      first = fit->second;
      if (fit->first > size) large_.emplace(fit->first - size, first + size);
      large_.erase(fit);
    }
    if (first == 0) first = FromTop(size);
    STYLE_ARENA_UNPOISON(At(first), Bytes(size));
    ++inUse_;
    return first;
  }

  void Give(std::uint32_t first, std::uint32_t count) {
    const std::uint32_t size = RoundUp(count, smallest_);
    std::lock_guard<std::mutex> lock(mutex_);
    STYLE_ARENA_POISON(At(first), Bytes(size));
    --inUse_;
    if (size <= kLargeUnits) {
      small_[ClassOf(size)].push_back(first);
    } else if (first + size == top_) {
      top_ = first;  // the top gives back large pieces whole, as a heap's end does
    } else {
      large_.emplace(size, first);
    }
  }

  // Memory behind the first units, for a range indexed rather than taken from.
  void CommitTo(std::uint32_t units) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (units > units_) throw std::bad_alloc();
    Commit(Bytes(units));
  }

  bool ReleaseIfUnused() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (inUse_ != 0) return false;
    if (committed_ != 0) pl::DecommitAddressSpace(base_, committed_);
    committed_ = 0;
    top_ = smallest_;
    for (auto& free : small_) std::vector<std::uint32_t>().swap(free);
    large_.clear();
    return true;
  }

 private:
  char* At(std::uint32_t index) const { return base_ + Bytes(index); }
  std::size_t Bytes(std::uint32_t units) const { return std::size_t{units} * unitBytes_; }

  std::uint32_t FromTop(std::uint32_t size) {
    if (!base_ || size > units_ - top_) throw std::bad_alloc();
    Commit(Bytes(top_ + size));
    const std::uint32_t first = top_;
    top_ += size;
    return first;
  }

  void Commit(std::size_t end) {
    if (end <= committed_) return;
    const std::size_t want = std::min((end + kCommitStep - 1) / kCommitStep * kCommitStep, reserved_);
    if (!pl::CommitAddressSpace(base_ + committed_, want - committed_)) throw std::bad_alloc();
    if (poison_) STYLE_ARENA_POISON(base_ + committed_, want - committed_);
    committed_ = want;
  }

  const std::size_t unitBytes_;
  const bool poison_;
  const std::uint32_t smallest_;
  char* base_ = nullptr;
  std::size_t reserved_ = 0;
  std::uint32_t units_ = 0;
  std::mutex mutex_;
  std::uint32_t top_;  // index 0 stays unused
  std::size_t committed_ = 0;
  std::size_t inUse_ = 0;
  std::vector<std::uint32_t> small_[kClassCount];
  std::multimap<std::uint32_t, std::uint32_t> large_;  // size -> first
};

struct Arenas {
  Arenas()
      : tokens(sizeof(StyleToken), std::uint64_t{1} << 32, true, kTokensPerText),
        texts(sizeof(char16_t), kTextIndexLimit, true),
        owners(sizeof(const char16_t*), (std::uint64_t{1} << 32) / kTokensPerText, false) {
    tokenBase = reinterpret_cast<StyleToken*>(tokens.Base());
    textBase = reinterpret_cast<char16_t*>(texts.Base());
    ownTexts = reinterpret_cast<const char16_t**>(owners.Base());
  }
  Range tokens;
  Range texts;
  Range owners;  // indexed by token group, never taken from
  std::mutex longMutex;
  std::unordered_map<std::uint32_t, std::uint32_t> longLengths;
  std::mutex linkMutex;
  std::unordered_map<std::uint32_t, TokenLinks> links;
};

// Drops the entries of the tokens first .. first + count - 1. Few tokens are
// kept aside: the smaller of the two is walked.
template <typename Map>
void ForgetTokensOf(Map& byToken, std::uint32_t first, std::uint32_t count) {
  if (byToken.size() < count) {
    std::erase_if(byToken, [&](const auto& entry) { return entry.first - first < count; });
  } else {
    for (std::uint32_t token = first; token < first + count; ++token) byToken.erase(token);
  }
}

Arenas& TheArenas() {
  static Arenas* arenas = new Arenas;  // never destroyed: tokens may outlive statics
  return *arenas;
}

}  // namespace

std::uint32_t TakeTokens(std::uint32_t count) {
  Arenas& arenas = TheArenas();
  const std::uint32_t first = arenas.tokens.Take(count);
  arenas.owners.CommitTo(first / kTokensPerText + RoundUp(count, kTokensPerText) / kTokensPerText);
  return first;
}

void GiveTokens(std::uint32_t first, std::uint32_t count) {
  Arenas& arenas = TheArenas();
  {
    std::lock_guard<std::mutex> lock(arenas.linkMutex);
    ForgetTokensOf(arenas.links, first, count);
  }
  {
    std::lock_guard<std::mutex> lock(arenas.longMutex);
    ForgetTokensOf(arenas.longLengths, first, count);
  }
  arenas.tokens.Give(first, count);
}
std::uint32_t TakeText(std::uint32_t count) { return TheArenas().texts.Take(count); }
void GiveText(std::uint32_t first, std::uint32_t count) { TheArenas().texts.Give(first, count); }

TokenLinks LinksOf(std::uint32_t token) {
  Arenas& arenas = TheArenas();
  std::lock_guard<std::mutex> lock(arenas.linkMutex);
  return arenas.links.at(token);
}

bool SetLinks(std::uint32_t token, TokenLinks links) {
  Arenas& arenas = TheArenas();
  std::lock_guard<std::mutex> lock(arenas.linkMutex);
  if (links.prev == token - 1 && links.next == token + 1) {
    arenas.links.erase(token);
    return false;
  }
  arenas.links[token] = links;
  return true;
}

std::uint32_t LongLength(std::uint32_t token) {
  Arenas& arenas = TheArenas();
  std::lock_guard<std::mutex> lock(arenas.longMutex);
  return arenas.longLengths.at(token);
}

void SetLongLength(std::uint32_t token, std::uint32_t length) {
  Arenas& arenas = TheArenas();
  std::lock_guard<std::mutex> lock(arenas.longMutex);
  arenas.longLengths[token] = length;
}

bool ReleaseUnused() {
  Arenas& arenas = TheArenas();
  // Tokens go first: while none is in use no text can be either.
  if (!arenas.tokens.ReleaseIfUnused() || !arenas.texts.ReleaseIfUnused()) return false;
  arenas.owners.ReleaseIfUnused();
  {
    std::lock_guard<std::mutex> lock(arenas.linkMutex);
    arenas.links.clear();
  }
  std::lock_guard<std::mutex> lock(arenas.longMutex);
  arenas.longLengths.clear();
  return true;
}

}  // namespace style_arena

// Value pools: attribute-value texts interned once, referred to by 32-bit
// value ids with reference counts. An id holds the pool number in its top 10
// bits and the entry index in its low 22 bits; -1 means no value.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/base/strings/cstring.h"

constexpr int kNoValue = -1;

class ValuePool {
 public:
  // Pool numbers of the process-wide pools. Internal values have a number of
  // their own, so that an internal id given to GetString by mistake answers
  // the default instead of another pool's text.
  static constexpr int kMarkupPool = 1;
  static constexpr int kSecondPool = 2;
  static constexpr int kInternalPool = 3;
  static constexpr int kGrowthStep = 64;

  ValuePool(int poolNumber, int growthStep);
  ~ValuePool();
  ValuePool(const ValuePool&) = delete;
  ValuePool& operator=(const ValuePool&) = delete;

  static int PoolNumberOf(int id) {
    const auto bits = static_cast<std::uint32_t>(id);
    return bits >= 0xFFC00000u ? 0 : static_cast<int>(bits >> 22);
  }
  static int IndexOf(int id) { return id & kIndexMask; }

  // The text's id with one more reference, or -1 when memory runs out.
  int Intern(const char16_t* text);
  int Intern(std::u16string_view text);
  // The id, or -1 when it names no allocated entry of this pool.
  int AddRefId(int id);
  // At the last reference the text is freed and its entry reused later.
  void ReleaseId(int id);
  // The entry's text, or the default for ids outside this pool's entries.
  const char16_t* TextOf(int id, const char16_t* fallback) const;
  int RefCountOf(int id) const;
  // Releases every text and the entry array, and empties the map.
  void Clear();

  int PoolNumber() const { return poolNumber_; }
  int AllocatedCount() const { return allocated_; }
  int UsedCount() const { return used_; }

  // The operations on ids of the markup-value pool (1) and the second pool
  // (2), which the id's pool number selects.
  static int InternAttrValue(int attrId, const char16_t* text);
  static int AddRef(int id);
  static void Release(int id);
  static const char16_t* GetString(int id, const char16_t* fallback);
  static void GetCString(int id, const char16_t* fallback, CString& out);
  // Releases the pools made beyond the three process-wide ones.
  static void ShutdownExtraPools();

 private:
  static constexpr int kIndexMask = 0x3FFFFF;

  struct Entry {
    int refCount;
    int nextFree;  // index of the next freed entry, -1 at the end
    char16_t* text;
    std::uint32_t hash;    // of the text, for the index
    std::uint32_t length;  // of the text, in characters
  };

  // Entry indexes by text: open addressing over slots that keep the text's
  // hash beside the index, so that a probe reads a text only when the hashes
  // agree and a removal moves slots without hashing texts again.
  struct IndexSlot {
    std::uint32_t hash;
    int index;  // -1 when the slot is empty
  };

  // Inline: every reference taken or given back asks.
  Entry* EntryOf(int id) const {
    if (id == kNoValue || PoolNumberOf(id) != poolNumber_) return nullptr;
    const int index = IndexOf(id);
    return index < used_ ? &entries_[index] : nullptr;
  }
  int InternText(std::u16string_view text);
  bool Grow();
  std::uint32_t HomeOf(std::uint32_t hash) const;
  // The slot of the text, or the empty slot where it would go.
  IndexSlot* FindSlot(std::u16string_view text, std::uint32_t hash) const;
  bool GrowIndex();
  void Unindex(int index, std::uint32_t hash);

  int poolNumber_;
  int baseId_;
  Entry* entries_ = nullptr;
  IndexSlot* slots_ = nullptr;
  std::uint32_t slotCount_ = 0;  // a power of two, or 0 before the first text
  std::uint32_t indexed_ = 0;
  int allocated_ = 0;
  int used_ = 0;
  int growthStep_;
  int freeHead_ = -1;
  bool extra_;
};

// The process-wide pools: markup values (1), second values (2) and internal
// values.
ValuePool& MarkupValuePool();
ValuePool& SecondValuePool();
ValuePool& InternalValuePool();

// Internal values are resolved through the internal-value pool only.
namespace InternalPool {
int Intern(const char16_t* text);
int AddRef(int id);
void Release(int id);
// The default when the id is -1 or outside the pool.
const char16_t* GetString(int id, const char16_t* fallback);
}  // namespace InternalPool

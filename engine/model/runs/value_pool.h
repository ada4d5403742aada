// Value pools: attribute-value texts interned once, referred to by 32-bit
// value ids with reference counts. An id holds the pool number in its top 10
// bits and the entry index in its low 22 bits; -1 means no value.
#pragma once

#include "foundation/memory/hashed_collection.h"
#include "platform/base/cstring.h"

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

  static int PoolNumberOf(int id);
  static int IndexOf(int id) { return id & kIndexMask; }

  // The text's id with one more reference, or -1 when memory runs out.
  int Intern(const char16_t* text);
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
  };

  // Text to index, keyed by the entries' own texts.
  class TextMap : public ADTCollection {
   public:
    TextMap() : ADTCollection(kMap) {}
    std::uint32_t HashKey(Key key) const override;
    bool KeysEqual(Key stored, Key key) const override;
    Key CopyKey(Key key) override { return key; }
    void FreeKey(Key) override {}
  };

  Entry* EntryOf(int id) const;
  bool Grow();

  int poolNumber_;
  int baseId_;
  Entry* entries_ = nullptr;
  TextMap map_;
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

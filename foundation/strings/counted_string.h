// Reference-counted strings interned in a pool, as the names of site files
// are kept: equal texts are one string, which leaves its pool when the last
// reference goes.
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/memory/ref_counted.h"
#include "platform/base/strings/cstring.h"

class CArchive;
class CountedStringPool;

class CountedString : public RefCounted {
 public:
  CountedString(std::u16string_view text, CountedStringPool* pool) : text_(text), pool_(pool) {}

  const std::u16string& Text() const { return text_; }
  CountedStringPool* Pool() const { return pool_; }

  // The last release removes the string from its pool, which destroys it.
  void Release() override;

 private:
  std::u16string text_;
  CountedStringPool* pool_;
};

using CountedStringPtr = SmartPointer<CountedString>;

class CountedStringPool {
 public:
  CountedStringPool() = default;
  CountedStringPool(const CountedStringPool&) = delete;
  CountedStringPool& operator=(const CountedStringPool&) = delete;
  // Outlives its strings: whatever is left is removed.
  virtual ~CountedStringPool();

  // The pool's string equal to the text, added when absent (inserted tells
  // which); null while the pool is closing. The result holds a reference.
  void Intern(CountedStringPtr& result, std::u16string_view text, bool* inserted = nullptr);
  size_t Size() const { return strings_.size(); }

 private:
  friend class CountedString;
  struct ByText {
    using is_transparent = void;
    bool operator()(const CountedString& a, const CountedString& b) const { return a.Text() < b.Text(); }
    bool operator()(const CountedString& a, std::u16string_view b) const { return a.Text() < b; }
    bool operator()(std::u16string_view a, const CountedString& b) const { return a < b.Text(); }
  };
  void Remove(const CountedString& string);

  // The pool holds the strings themselves; their counts are not part of the
  // order, so elements are counted through the set.
  std::set<CountedString, ByText> strings_;
  bool closing_ = false;
};

// h = h * 33 + c over the text's characters (32-bit, wrapping).
DWORD HashCountedString(CountedStringPtr string);

struct CountedStringHash {
  size_t operator()(const CountedStringPtr& string) const { return HashCountedString(string); }
};

// Counted strings of one pool, in order.
class CountedStringList {
 public:
  explicit CountedStringList(CountedStringPool* pool) : pool_(pool) {}

  std::vector<CountedStringPtr>& Strings() { return strings_; }
  const std::vector<CountedStringPtr>& Strings() const { return strings_; }
  CountedStringPool* Pool() const { return pool_; }

  // The number of strings in the archive's count format, then each string
  // as a wide framework string; loading interns them in the list's pool and
  // appends them.
  void Serialize(CArchive& ar);

 private:
  std::vector<CountedStringPtr> strings_;
  CountedStringPool* pool_;
};

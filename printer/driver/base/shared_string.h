// The driver's UTF-16 string: a handle on a reference-counted block that
// copies share until one of them changes it. A null handle is the empty
// string. Lengths count code units (a surrogate pair counts two).
#pragma once

#include <cstdint>
#include <string_view>

namespace GrendakBase {

class SharedString {
 public:
  SharedString() = default;
  // Empty text gives the null handle.
  explicit SharedString(const char16_t* text);
  SharedString(const SharedString& other);
  SharedString& operator=(const SharedString& other);
  ~SharedString();

  void Assign(const SharedString& other);
  void Assign(const char16_t* text);
  void Append(const SharedString& other);
  void Append(const char16_t* units, std::uint32_t count);
  void Append(const char16_t* text);
  // A zero unit is not appended; the result is shared with the caller.
  SharedString AppendChar(char16_t unit);
  void Truncate(std::uint32_t count);
  void ToLower();
  // -1 when absent, when start is not below the length, or for empty text.
  int Find(const char16_t* text, int start) const;
  int FindChar(char16_t unit, int start) const;
  SharedString Substring(std::uint32_t start, std::uint32_t count) const;
  // False at a lead byte of a four-byte form or a stray continuation byte,
  // keeping what was decoded before it.
  bool AssignUtf8(const char* bytes);
  void Reserve(std::uint32_t count);
  void Clear();

  std::uint32_t Length() const;
  std::uint32_t Capacity() const;
  const char16_t* Text() const;
  std::u16string_view View() const { return {Text(), Length()}; }

 private:
  struct Block;
  // Leaves the block unshared with room for length code units and a
  // terminator, keeping the content; false when memory ran out.
  bool MakeUnique(std::uint32_t length);
  void SetLength(std::uint32_t length);
  void Release();

  Block* block_ = nullptr;
};

// -1, 0 or 1: the shorter string first, then unit by unit as unsigned values.
int Compare(const SharedString& a, const SharedString& b);
int Compare(const SharedString& a, const char16_t* b);

}  // namespace GrendakBase

/*
 * Implements a copy-on-write string whose handles count references to one heap block. Changes to
 * the content go through MakeUnique, which supplies an unshared block with enough room, and then
 * through SetLength, which restores the length and terminator. When memory runs out, the operation
 * gives up without reporting it, so callers that care must look at the length. Pointers from Text
 * belong to the block and may end with the next change.
 */
#include "printer/driver/base/shared_string.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "printer/driver/base/wide_text.h"

namespace GrendakBase {

struct SharedString::Block {
  // A plain count, not an atomic one: handles sharing a block across threads need outside
  // synchronisation.
  std::uint32_t references;
  std::uint32_t length;
  std::uint32_t capacity;  // terminator included

  // The units follow the header in the same allocation, so one free releases both.
  char16_t* Units() { return reinterpret_cast<char16_t*>(this + 1); }
};

namespace {

std::uint32_t WideLength(const char16_t* text) {
  std::uint32_t length = 0;
  if (text) {
    while (text[length]) ++length;
  }
  return length;
}

// Doubles from 4 until the text and its terminator fit: length 3 gives 4, length 4 gives 8.
std::uint32_t CapacityFor(std::uint32_t length) {
  std::uint32_t capacity = 4;
  while (capacity < length + 1) capacity *= 2;
  return capacity;
}

}  // namespace

SharedString::SharedString(const char16_t* text) { Assign(text); }

SharedString::SharedString(const SharedString& other) : block_(other.block_) {
  if (block_) ++block_->references;
}

SharedString& SharedString::operator=(const SharedString& other) {
  Assign(other);
  return *this;
}

SharedString::~SharedString() { Release(); }

void SharedString::Release() {
  if (block_ && --block_->references == 0) std::free(block_);
  block_ = nullptr;
}

bool SharedString::MakeUnique(std::uint32_t length) {
  if (block_ && block_->references == 1 && block_->capacity >= length + 1) return true;
  const std::uint32_t capacity = CapacityFor(length);
  auto* fresh = static_cast<Block*>(std::malloc(sizeof(Block) + capacity * sizeof(char16_t)));
  // The old block is still in place, so the string is unchanged on failure.
  if (!fresh) return false;
  fresh->references = 1;
  fresh->capacity = capacity;
  fresh->length = 0;
  if (block_) {
    // A shorter request, as from Truncate, copies only the units that will be kept.
    fresh->length = block_->length < length ? block_->length : length;
    std::memmove(fresh->Units(), block_->Units(), fresh->length * sizeof(char16_t));
  }
  fresh->Units()[fresh->length] = 0;
  // Given up only after its content has been copied, since this may be the last reference.
  Release();
  block_ = fresh;
  return true;
}

// Needs an unshared block with a capacity above length, which a successful MakeUnique ensures.
void SharedString::SetLength(std::uint32_t length) {
  block_->length = length;
  block_->Units()[length] = 0;
}

void SharedString::Assign(const SharedString& other) {
  // Both handles already share the block, or both are null.
  if (other.block_ == block_) return;
  if (other.block_) ++other.block_->references;
  Release();
  block_ = other.block_;
}

void SharedString::Assign(const char16_t* text) {
  const std::uint32_t length = WideLength(text);
  if (length == 0) {
    Release();
    return;
  }
  // An unsuitable block is dropped first, so MakeUnique does not copy content about to be
  // replaced. If the allocation then fails, the string is empty.
  if (!(block_ && block_->references == 1 && block_->capacity >= length + 1)) Release();
  if (!MakeUnique(length)) return;
  // The text may lie in this same block, so the ranges can overlap.
  std::memmove(block_->Units(), text, length * sizeof(char16_t));
  SetLength(length);
}

void SharedString::Append(const SharedString& other) { Append(other.Text(), other.Length()); }

void SharedString::Append(const char16_t* units, std::uint32_t count) {
  if (!units || count == 0) return;
  // Units of this string's own block would move as it grows.
  if (block_ && units >= block_->Units() && units < block_->Units() + block_->capacity) {
    // The copy lies outside the block, so the inner call takes the ordinary path.
    const std::u16string copy(units, count);
    Append(copy.data(), count);
    return;
  }
  const std::uint32_t length = Length();
  if (!MakeUnique(length + count)) return;
  std::memmove(block_->Units() + length, units, count * sizeof(char16_t));
  SetLength(length + count);
}

void SharedString::Append(const char16_t* text) { Append(text, WideLength(text)); }

SharedString SharedString::AppendChar(char16_t unit) {
  if (unit != 0) Append(&unit, 1);
  // The returned copy shares the block, so while it lives the next change to this string allocates
  // a new one.
  return *this;
}

// The count is the number of units taken off the end, not the length that remains.
void SharedString::Truncate(std::uint32_t count) {
  const std::uint32_t length = Length();
  if (length == 0 || count == 0) return;
  if (count > length) count = length;
  if (!MakeUnique(length - count)) return;
  SetLength(length - count);
}

void SharedString::ToLower() {
  const std::uint32_t length = Length();
  if (length == 0 || !MakeUnique(length)) return;
  char16_t* units = block_->Units();
  for (std::uint32_t i = 0; i < length; ++i) units[i] = LowerUnit(units[i]);
}

int SharedString::Find(const char16_t* text, int start) const {
  const std::uint32_t sought = WideLength(text);
  const std::uint32_t length = Length();
  if (sought == 0 || start < 0 || static_cast<std::uint32_t>(start) >= length) return -1;
  const std::size_t at = View().find(std::u16string_view(text, sought), start);
  return at == std::u16string_view::npos ? -1 : static_cast<int>(at);
}

int SharedString::FindChar(char16_t unit, int start) const {
  if (start < 0 || static_cast<std::uint32_t>(start) >= Length()) return -1;
  const std::size_t at = View().find(unit, start);
  return at == std::u16string_view::npos ? -1 : static_cast<int>(at);
}

SharedString SharedString::Substring(std::uint32_t start, std::uint32_t count) const {
  const std::uint32_t length = Length();
  if (start >= length) return SharedString();
  // Compared with what is left after start, because start + count could overflow.
  if (count > length - start) count = length - start;
  if (start == 0 && count == length) return *this;
  SharedString part;
  part.Append(Text() + start, count);
  return part;
}

bool SharedString::AssignUtf8(const char* bytes) {
  Clear();
  const std::uint32_t byteLength = static_cast<std::uint32_t>(std::strlen(bytes));
  // Only a starting size: 90 bytes reserve 10 + 30 units, and Append grows the block if more are
  // decoded.
  Reserve(byteLength / 9 + byteLength / 3);
  const auto* at = reinterpret_cast<const unsigned char*>(bytes);
  while (*at) {
    const unsigned char lead = *at++;
    char16_t unit = lead;
    int continuations = 0;
    if ((lead & 0xE0) == 0xC0) {
      unit = lead & 0x1F;
      continuations = 1;
    } else if ((lead & 0xF0) == 0xE0) {
      unit = lead & 0x0F;
      continuations = 2;
    } else if (lead >= 0x80) {
      return false;
    }
    // Stops at the terminator inside a sequence and keeps the bits read: E4 B8 gives 4 << 6 |
    // 0x38, which is 0x138.
    for (; continuations > 0 && *at; --continuations) unit = static_cast<char16_t>((unit << 6) | (*at++ & 0x3F));
    Append(&unit, 1);
  }
  return true;
}

// The count is room beyond the present length.
void SharedString::Reserve(std::uint32_t count) { MakeUnique(Length() + count); }

void SharedString::Clear() {
  // A block of its own is kept for reuse; a shared one must stay as it is for the other handles.
  if (block_ && block_->references == 1) {
    SetLength(0);
  } else {
    Release();
  }
}

std::uint32_t SharedString::Length() const { return block_ ? block_->length : 0; }
std::uint32_t SharedString::Capacity() const { return block_ ? block_->capacity : 0; }
const char16_t* SharedString::Text() const { return block_ ? block_->Units() : u""; }

int Compare(const SharedString& a, const SharedString& b) { return Compare(a, b.Text()); }

int Compare(const SharedString& a, const char16_t* b) {
  const std::u16string_view left = a.View();
  const std::u16string_view right = b ? std::u16string_view(b) : std::u16string_view();
  if (left.size() != right.size()) return left.size() < right.size() ? -1 : 1;
  const int order = left.compare(right);
  return order < 0 ? -1 : order > 0 ? 1 : 0;
}

}  // namespace GrendakBase

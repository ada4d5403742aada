/*
 * Builds, resizes and frees the owned form and tells it from the static one. An owned buffer is a
 * four-byte header, the characters and a terminator, and text_ points past the header. Text enters
 * through Create or Append, and growth goes through Resize, which moves the characters when the
 * buffer size changes. The buffer size is not stored but worked out again from the length.
 */
#include "foundation/strings/compact_string.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Header layout: length in the low 24 bits, the owned bit at 24, the tag in the seven bits above.
// Tag 3 with length 2 gives 0x07000002. In little-endian order the top byte lies just before the
// text, and the owned bit keeps it non-zero.
constexpr std::uint32_t kLengthMask = 0x00FFFFFFu;
constexpr std::uint32_t kOwnedBit = 0x01000000u;
constexpr int kTagShift = 25;
constexpr int kHeaderBytes = 4;

// The text starts at the second unit, so the byte before it is 0.
alignas(4) constexpr char16_t kEmptyStorage[2] = {0, 0};

int CountChars(const char16_t* text) {
  int n = 0;
  while (text[n]) ++n;
  return n;
}

}  // namespace

const char16_t* CompactString::EmptyText() { return &kEmptyStorage[1]; }

std::uint32_t CompactString::BufferBytes(int length) {
  // Header and terminator take 6 bytes, yet 5 is enough here: the sum is odd and the power of two
  // reached is even. Length 5 gives 15, hence 16, exactly 4 + 10 + 2.
  const std::uint32_t needed = 2u * static_cast<std::uint32_t>(length) + 5u;
  std::uint32_t size = 1;
  while (size < needed) size <<= 1;
  return size;
}

// Meaningful only for the owned form, so callers check IsOwned first.
std::uint32_t& CompactString::Header() const {
  return *reinterpret_cast<std::uint32_t*>(reinterpret_cast<char*>(const_cast<char16_t*>(text_)) - kHeaderBytes);
}

bool CompactString::IsOwned() const { return reinterpret_cast<const unsigned char*>(text_)[-1] != 0; }

int CompactString::Length() const { return IsOwned() ? static_cast<int>(Header() & kLengthMask) : CountChars(text_); }

int CompactString::Tag() const { return IsOwned() ? static_cast<int>(Header() >> kTagShift) : 0; }

// Frees the old buffer first, so text must not point into it. A null text leaves the characters
// unset, but the terminator is still written.
void CompactString::Create(int tag, const char16_t* text, int length) {
  Release();
  length = std::max(length, 0);
  auto* buffer = static_cast<char*>(std::malloc(BufferBytes(length)));
  auto* chars = reinterpret_cast<char16_t*>(buffer + kHeaderBytes);
  *reinterpret_cast<std::uint32_t*>(buffer) =
      static_cast<std::uint32_t>(length) | kOwnedBit | (static_cast<std::uint32_t>(tag) << kTagShift);
  if (text) std::memcpy(chars, text, static_cast<std::size_t>(length) * sizeof(char16_t));
  chars[length] = 0;
  text_ = chars;
}

void CompactString::FromText(const char16_t* text) { Create(0, text, CountChars(text)); }

void CompactString::CopyFrom(const CompactString& other) {
  // Without this check an owned string would free its characters in Create before copying them.
  if (&other == this) return;
  if (!other.IsOwned()) {
    Release();
    text_ = other.text_;
    return;
  }
  Create(other.Tag(), other.text_, other.Length());
}

void CompactString::Attach(const char16_t* text) {
  Release();
  text_ = text;
}

void CompactString::Release() {
  if (IsOwned()) std::free(reinterpret_cast<char*>(const_cast<char16_t*>(text_)) - kHeaderBytes);
  text_ = EmptyText();
}

// oldLength must be the current length, because the size of the present buffer is derived from it.
void CompactString::Resize(int oldLength, int newLength) {
  const int tag = Tag();
  // A tagged string keeps an owned buffer even at length 0, since the tag lives in the header.
  if (newLength <= 0 && tag == 0) {
    Release();
    return;
  }
  newLength = std::max(newLength, 0);
  // Lengths 3 and 4 both need 16 bytes, so the text stays in place; going from 6 to 5 moves it
  // from 32 bytes to 16. A static text is never written to and always moves.
  if (IsOwned() && BufferBytes(newLength) == BufferBytes(oldLength)) {
    Header() = (Header() & ~kLengthMask) | static_cast<std::uint32_t>(newLength);
    const_cast<char16_t*>(text_)[newLength] = 0;
    return;
  }
  auto* buffer = static_cast<char*>(std::malloc(BufferBytes(newLength)));
  auto* chars = reinterpret_cast<char16_t*>(buffer + kHeaderBytes);
  *reinterpret_cast<std::uint32_t*>(buffer) =
      static_cast<std::uint32_t>(newLength) | kOwnedBit | (static_cast<std::uint32_t>(tag) << kTagShift);
  // Growth leaves the added characters unset for the caller to fill. The old text is released only
  // after this copy.
  std::memcpy(chars, text_, static_cast<std::size_t>(std::min(oldLength, newLength)) * sizeof(char16_t));
  chars[newLength] = 0;
  Release();
  text_ = chars;
}

void CompactString::Append(const char16_t* chars, int count) {
  if (count <= 0) return;
  const int length = Length();
  // Characters taken from this string itself are found again after a move.
  const bool own = chars >= text_ && chars <= text_ + length;
  const std::ptrdiff_t ownOffset = own ? chars - text_ : 0;
  Resize(length, length + count);
  if (own) chars = text_ + ownOffset;
  std::memmove(const_cast<char16_t*>(text_) + length, chars, static_cast<std::size_t>(count) * sizeof(char16_t));
}

void CompactString::AppendString(const CompactString& other) { Append(other.text_, other.Length()); }

// The lengths are compared before the characters, so memcmp stays within both texts. The text must
// not be null.
bool CompactString::Equals(const char16_t* text) const {
  const int length = Length();
  return Tag() == 0 && CountChars(text) == length &&
         std::memcmp(text, text_, static_cast<std::size_t>(length) * sizeof(char16_t)) == 0;
}

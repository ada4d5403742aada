#include "foundation/encodings/utf8_text.h"

#include <algorithm>

#include "platform/base/utf.h"

namespace {

constexpr int kMinimumGrowth = 256;
constexpr int kMaximumGrowth = 1 << 20;

}  // namespace

std::string ToUTF8String(const char16_t* text) { return text ? pl::ToUtf8(std::u16string_view(text)) : std::string(); }

void UTF8ToCString(const std::string& utf8, CString& out) { out = pl::FromUtf8(utf8); }

void StringAppendGrow(CString& text, const char16_t* chars, int count) {
  if (count <= 0) return;
  const int capacity = text.GetAllocLength();
  const int length = text.GetLength();
  if (capacity - length >= count) {
    text.Append(chars, count);
    return;
  }
  // Built apart with the exact capacity: reserving in place would let the
  // standard string double a buffer of many megabytes.
  const int growth = std::max(count, std::clamp(capacity, kMinimumGrowth, kMaximumGrowth));
  std::u16string grown;
  grown.reserve(static_cast<size_t>(capacity) + static_cast<size_t>(growth));
  grown.append(text.View());
  grown.append(chars, static_cast<size_t>(count));
  text = std::move(grown);
}

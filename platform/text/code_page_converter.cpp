#include "platform/text/code_page_converter.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/text/code_page_table.h"

namespace pl {
namespace {

// Opening a converter costs far more than resetting one, and the same few
// code pages are converted over and over.
class ConverterCache {
 public:
  ~ConverterCache() {
    for (auto& [codePage, converter] : free_) ucnv_close(converter);
  }

  UConverter* Take(int codePage, const char* name) {
    for (size_t i = 0; i < free_.size(); ++i) {
      if (free_[i].first == codePage) {
        UConverter* converter = free_[i].second;
        free_.erase(free_.begin() + static_cast<std::ptrdiff_t>(i));
        return converter;
      }
    }
    UErrorCode error = U_ZERO_ERROR;
    UConverter* converter = ucnv_open(name, &error);
    return U_SUCCESS(error) ? converter : nullptr;
  }

  void Give(int codePage, UConverter* converter) {
    if (free_.size() >= kKept) {
      ucnv_close(free_.front().second);
      free_.erase(free_.begin());
    }
    free_.emplace_back(codePage, converter);
  }

 private:
  static constexpr size_t kKept = 8;
  std::vector<std::pair<int, UConverter*>> free_;
};

thread_local ConverterCache cache;

constexpr int kUtf8CodePage = 65001;

bool IsUnicodeForm(int codePage) {
  return codePage == 1200 || codePage == 1201 || codePage == 12000 || codePage == 12001 || codePage == 65000 ||
         codePage == 65001;
}

// A lead byte with a trail byte that maps to nothing becomes U+FFFD, but an
// ASCII trail byte stays itself: it was never part of a character, and
// swallowing it would lose it from the page unnamed. (Stateful encodings
// shift into double bytes below 0x80; their sequences are replaced whole.)
void DecodeReplacing(const void*, UConverterToUnicodeArgs* args, const char* codeUnits, int32_t length,
                     UConverterCallbackReason reason, UErrorCode* error) {
  if (reason > UCNV_IRREGULAR) return;
  *error = U_ZERO_ERROR;
  constexpr UChar kReplacement = 0xFFFD;
  const auto isAscii = [](char byte) { return static_cast<unsigned char>(byte) < 0x80; };
  if (length <= 1 || isAscii(codeUnits[0])) {
    ucnv_cbToUWriteUChars(args, &kReplacement, 1, 0, error);
    return;
  }
  // The converter hands over at most 32 bytes of a sequence.
  constexpr int32_t kMostBytes = 32;
  UChar out[kMostBytes];
  int32_t written = 0;
  for (int32_t i = 0; i < std::min(length, kMostBytes); ++i) {
    if (isAscii(codeUnits[i])) {
      out[written++] = static_cast<UChar>(codeUnits[i]);
    } else if (i == 0 || isAscii(codeUnits[i - 1])) {
      out[written++] = kReplacement;
    }
  }
  ucnv_cbToUWriteUChars(args, out, written, 0, error);
}

void EncodeSubstituting(const void* context, UConverterFromUnicodeArgs* args, const UChar* units, int32_t length,
                        UChar32 codePoint, UConverterCallbackReason reason, UErrorCode* error) {
  if (reason > UCNV_IRREGULAR) return;
  *static_cast<bool*>(const_cast<void*>(context)) = true;
  UCNV_FROM_U_CALLBACK_SUBSTITUTE(nullptr, args, units, length, codePoint, reason, error);
}

// How UTF-8 stands for a character the converter cannot take (a surrogate
// without its partner): U+FFFD, as the converter substitutes it.
constexpr char kUtf8Substitute[] = "\xEF\xBF\xBD";

// UTF-16 straight to UTF-8, as saving nearly every page needs, without the
// converter's per-character work; it writes what the converter would.
// Stops where the next character does not fit (full), before a surrogate
// without its partner when strict (invalid), and before a high surrogate
// ending an input that is not flushed, which the converter is left to keep.
CodePageConverter::Progress EncodeUtf8Directly(std::u16string_view text, char* out, size_t capacity, bool flush,
                                               bool strict) {
  CodePageConverter::Progress progress;
  const char16_t* units = text.data();
  const size_t n = text.size();
  size_t i = 0, o = 0;
  while (i < n) {
    const size_t asciiEnd = i + std::min(n - i, capacity - o);
#if defined(__SSE2__)
    // Sixteen units at a time while all are ASCII.
    const __m128i high = _mm_set1_epi16(static_cast<short>(0xFF80));
    while (i + 16 <= asciiEnd) {
      const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + i));
      const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + i + 8));
      const __m128i beyondAscii = _mm_and_si128(_mm_or_si128(a, b), high);
      if (_mm_movemask_epi8(_mm_cmpeq_epi8(beyondAscii, _mm_setzero_si128())) != 0xFFFF) break;
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + o), _mm_packus_epi16(a, b));
      i += 16;
      o += 16;
    }
#endif
    while (i < asciiEnd && units[i] < 0x80) out[o++] = static_cast<char>(units[i++]);
    if (i == n) break;
    char32_t c = units[i];
    size_t read = 1, length = c < 0x80 ? 1 : c < 0x800 ? 2 : 3;
    bool lone = false;
    if (c >= 0xD800 && c <= 0xDFFF) {
      if (c <= 0xDBFF && i + 1 == n && !flush) break;
      if (c <= 0xDBFF && i + 1 < n && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
        c = 0x10000 + ((c - 0xD800) << 10) + (units[i + 1] - 0xDC00);
        read = 2;
        length = 4;
      } else if (strict) {
        progress.invalid = true;
        break;
      } else {
        lone = true;
      }
    }
    if (capacity - o < length) {
      progress.full = true;
      break;
    }
    if (lone) {
      std::copy_n(kUtf8Substitute, 3, out + o);
      progress.substituted = true;
    } else {
      static constexpr unsigned char kLeadBits[] = {0, 0, 0xC0, 0xE0, 0xF0};
      for (size_t k = length - 1; k > 0; --k, c >>= 6) out[o + k] = static_cast<char>(0x80 | (c & 0x3F));
      out[o] = static_cast<char>(kLeadBits[length] | c);
    }
    o += length;
    i += read;
  }
  progress.read = i;
  progress.written = o;
  return progress;
}

}  // namespace

CodePageConverter::CodePageConverter(UINT codePage) : codePage_(ResolveCodePage(codePage)) {
  const CodePageEntry* entry = FindCodePageEntry(codePage);
  if (!entry) return;
  converter_ = cache.Take(codePage_, entry->converter);
  if (!converter_) return;
  ucnv_reset(converter_);
  ucnv_setFallback(converter_, true);
  if (!IsUnicodeForm(codePage_)) SetSubstitute("?");
  SetStrict(false);
  directUtf8_ = codePage_ == kUtf8CodePage;
}

CodePageConverter::~CodePageConverter() {
  if (!converter_) return;
  if (!IsUnicodeForm(codePage_)) {
    // The cached converter must come back with the default substitute.
    SetSubstitute("?");
  }
  cache.Give(codePage_, converter_);
}

int CodePageConverter::MaxBytesPerUnit() const { return converter_ ? ucnv_getMaxCharSize(converter_) : 0; }

void CodePageConverter::SetStrict(bool strict) {
  if (!converter_) return;
  strict_ = strict;
  UErrorCode error = U_ZERO_ERROR;
  if (strict) {
    ucnv_setToUCallBack(converter_, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &error);
    ucnv_setFromUCallBack(converter_, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &error);
  } else {
    ucnv_setToUCallBack(converter_, DecodeReplacing, nullptr, nullptr, nullptr, &error);
    ucnv_setFromUCallBack(converter_, EncodeSubstituting, &substituted_, nullptr, nullptr, &error);
  }
}

bool CodePageConverter::SetSubstitute(std::string_view bytes) {
  if (!converter_ || bytes.empty()) return false;
  // Another substitute is the converter's to write.
  directUtf8_ = false;
  UErrorCode error = U_ZERO_ERROR;
  ucnv_setSubstChars(converter_, bytes.data(), static_cast<int8_t>(bytes.size()), &error);
  return U_SUCCESS(error);
}

void CodePageConverter::Reset() {
  if (converter_) ucnv_reset(converter_);
  converterHolds_ = false;
}

CodePageConverter::Progress CodePageConverter::Decode(std::string_view bytes, char16_t* out, size_t capacity,
                                                      bool flush) {
  Progress progress;
  if (!converter_) {
    progress.invalid = true;
    return progress;
  }
  const char* source = bytes.data();
  UChar* target = out;
  UErrorCode error = U_ZERO_ERROR;
  ucnv_toUnicode(converter_, &target, out + capacity, &source, bytes.data() + bytes.size(), nullptr, flush, &error);
  progress.read = static_cast<size_t>(source - bytes.data());
  progress.written = static_cast<size_t>(target - out);
  progress.full = error == U_BUFFER_OVERFLOW_ERROR;
  progress.invalid = U_FAILURE(error) && !progress.full;
  return progress;
}

CodePageConverter::Progress CodePageConverter::Encode(std::u16string_view text, char* out, size_t capacity,
                                                      bool flush) {
  Progress progress;
  if (!converter_) {
    progress.invalid = true;
    return progress;
  }
  substituted_ = false;
  UErrorCode error = U_ZERO_ERROR;
  size_t directRead = 0, directWritten = 0;
  bool directSubstituted = false;
  // The converter may hold a character begun in the last input, or bytes
  // that did not fit the last output: then it goes on by itself.
  if (directUtf8_ && !converterHolds_ && ucnv_fromUCountPending(converter_, &error) <= 0) {
    progress = EncodeUtf8Directly(text, out, capacity, flush, strict_);
    if (progress.read == text.size() || progress.full || progress.invalid) return progress;
    directRead = progress.read;
    directWritten = progress.written;
    directSubstituted = progress.substituted;
    progress = Progress();
  }
  error = U_ZERO_ERROR;
  const UChar* source = text.data() + directRead;
  char* target = out + directWritten;
  ucnv_fromUnicode(converter_, &target, out + capacity, &source, text.data() + text.size(), nullptr, flush, &error);
  UErrorCode pendingError = U_ZERO_ERROR;
  converterHolds_ = error == U_BUFFER_OVERFLOW_ERROR || ucnv_fromUCountPending(converter_, &pendingError) > 0;
  progress.read = static_cast<size_t>(source - text.data());
  progress.written = static_cast<size_t>(target - out);
  progress.full = error == U_BUFFER_OVERFLOW_ERROR;
  progress.invalid = U_FAILURE(error) && !progress.full;
  progress.substituted = substituted_ || directSubstituted;
  return progress;
}

}  // namespace pl

#include "platform/text/code_page_converter.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>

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

bool IsUnicodeForm(int codePage) {
  return codePage == 1200 || codePage == 1201 || codePage == 12000 || codePage == 12001 || codePage == 65000 ||
         codePage == 65001;
}

void DecodeReplacing(const void*, UConverterToUnicodeArgs* args, const char*, int32_t, UConverterCallbackReason reason,
                     UErrorCode* error) {
  if (reason > UCNV_IRREGULAR) return;
  *error = U_ZERO_ERROR;
  const UChar replacement = 0xFFFD;
  ucnv_cbToUWriteUChars(args, &replacement, 1, 0, error);
}

void EncodeSubstituting(const void* context, UConverterFromUnicodeArgs* args, const UChar* units, int32_t length,
                        UChar32 codePoint, UConverterCallbackReason reason, UErrorCode* error) {
  if (reason > UCNV_IRREGULAR) return;
  *static_cast<bool*>(const_cast<void*>(context)) = true;
  UCNV_FROM_U_CALLBACK_SUBSTITUTE(nullptr, args, units, length, codePoint, reason, error);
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
  UErrorCode error = U_ZERO_ERROR;
  ucnv_setSubstChars(converter_, bytes.data(), static_cast<int8_t>(bytes.size()), &error);
  return U_SUCCESS(error);
}

void CodePageConverter::Reset() {
  if (converter_) ucnv_reset(converter_);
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
  const UChar* source = text.data();
  char* target = out;
  UErrorCode error = U_ZERO_ERROR;
  ucnv_fromUnicode(converter_, &target, out + capacity, &source, text.data() + text.size(), nullptr, flush, &error);
  progress.read = static_cast<size_t>(source - text.data());
  progress.written = static_cast<size_t>(target - out);
  progress.full = error == U_BUFFER_OVERFLOW_ERROR;
  progress.invalid = U_FAILURE(error) && !progress.full;
  progress.substituted = substituted_;
  return progress;
}

}  // namespace pl

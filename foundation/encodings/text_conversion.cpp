/*
 * Converts text between code pages and UTF-16, recognises and writes byte-order marks, and
 * normalises text through ICU. Both conversion directions try the multi-language service first,
 * then the family of the code page or the system default, and last the system's plain converter.
 * They share one service pointer, which InitMultiLanguageService sets and
 * ReleaseMultiLanguageService clears; while it is null, only the plain converter runs.
 * Normalisation does not use the service.
 */
#include "foundation/encodings/text_conversion.h"

#include <unicode/uclean.h>
#include <unicode/unorm2.h>

#include <algorithm>
#include <cstring>

#include "platform/text/code_page_converter.h"
#include "platform/text/multi_language.h"
#include "platform/text/multibyte.h"

namespace {

IMultiLanguage2* service = nullptr;

struct ByteOrderMark {
  int codePage;
  const char* bytes;
  int length;
};

// FF FE 00 00 has to stand before FF FE, its own prefix, or text in 12000 would be taken for 1200.
// The lengths are stored because some marks contain zero bytes: strlen would give 0 for the mark
// of 12001.
constexpr ByteOrderMark kMarks[] = {
    {65001, "\xEF\xBB\xBF", 3}, {12000, "\xFF\xFE\x00\x00", 4}, {12001, "\x00\x00\xFE\xFF", 4},
    {1200, "\xFF\xFE", 2},      {1201, "\xFE\xFF", 2},
};

const ByteOrderMark* MarkAtStart(const BYTE* bytes, int length) {
  if (!bytes) return nullptr;
  for (const ByteOrderMark& mark : kMarks) {
    if (length >= mark.length && std::memcmp(bytes, mark.bytes, static_cast<size_t>(mark.length)) == 0) return &mark;
  }
  return nullptr;
}

// The family of the code page when the service knows it and converts it in
// the given direction, else 0 (the system default).
int ConvertibleFamily(int codePage, bool toUnicode) {
  UINT family = 0;
  if (FAILED(service->GetFamilyCodePage(static_cast<UINT>(codePage), &family))) return 0;
  const HRESULT convertible = toUnicode ? service->IsConvertible(family, 1200) : service->IsConvertible(1200, family);
  return convertible == S_OK ? static_cast<int>(family) : 0;
}

// Compared with S_OK rather than tested with SUCCEEDED, which S_FALSE would pass as well. The
// service must exist, so callers check it first.
bool Convertible(int codePage, bool toUnicode) {
  return (toUnicode ? service->IsConvertible(static_cast<DWORD>(codePage), 1200)
                    : service->IsConvertible(1200, static_cast<DWORD>(codePage))) == S_OK;
}

}  // namespace

void InitMultiLanguageService() {
  if (!service) {
    // Only a successful creation reaches the shared pointer; after a failure it stays null and a
    // later call tries again.
    IMultiLanguage2* created = nullptr;
    if (SUCCEEDED(CreateMultiLanguage(&created))) service = created;
  }
  UErrorCode error = U_ZERO_ERROR;
  u_init(&error);
}

// ICU itself stays up: other parts of the program keep ICU objects (collators,
// converters) for the life of the process.
void ReleaseMultiLanguageService() {
  if (service) service->Release();
  // Clearing the pointer sends later conversions to the plain converter and lets
  // InitMultiLanguageService create a new service.
  service = nullptr;
}

IMultiLanguage2* GetMultiLanguageService() { return service; }

bool SniffByteOrderMark(const BYTE* bytes, int length, int& codePage) {
  const ByteOrderMark* mark = MarkAtStart(bytes, length);
  if (!mark) return false;
  codePage = mark->codePage;
  return true;
}

int ByteOrderMarkLength(const BYTE* bytes, int length) {
  const ByteOrderMark* mark = MarkAtStart(bytes, length);
  return mark ? mark->length : 0;
}

int WriteByteOrderMark(BYTE* buffer, int capacity, int codePage) {
  for (const ByteOrderMark& mark : kMarks) {
    if (mark.codePage != codePage) continue;
    if (!buffer || capacity < mark.length) return 0;
    std::memcpy(buffer, mark.bytes, static_cast<size_t>(mark.length));
    return mark.length;
  }
  return 0;
}

int EncodedBufferSize(int codePage, int count) {
  int perUnit = codePage == 65001 ? 4 : 2;
  const pl::CodePageConverter converter(codePage == -1 ? 0 : static_cast<UINT>(codePage));
  // A code page without a converter keeps the 2 bytes a unit. For 100 units, 1252 gives 200 and
  // 65001 gives 400; 3 units of 65001 need only 12 and are raised to 32.
  if (converter) perUnit = std::max(perUnit, converter.MaxBytesPerUnit());
  return std::max(32, count * perUnit);
}

int ConvertToUnicode(int codePage, const BYTE* bytes, int length, char16_t* destination, int capacity,
                     HRESULT& result) {
  if (codePage == -1) codePage = 0;
  result = E_FAIL;
  int count = 0;
  const char* source = reinterpret_cast<const char*>(bytes);
  if (service) {
    // Remembers that the family has already replaced the code page, so that a failure after that
    // goes on to the system default instead of asking for a family again.
    bool familyTried = false;
    if (codePage != 65001 && !Convertible(codePage, true)) {
      codePage = ConvertibleFamily(codePage, true);
      familyTried = true;
    }
    // Both sizes are set anew for each attempt, because the service overwrites them: size goes in
    // as the capacity and comes back as the units written.
    auto convert = [&](int page) {
      UINT read = static_cast<UINT>(length);
      UINT size = static_cast<UINT>(capacity);
      result = service->ConvertStringToUnicode(static_cast<DWORD>(page), source, &read, destination, &size);
      count = static_cast<int>(size);
    };
    convert(codePage);
    if (result != S_OK && result != E_OUTOFMEMORY && codePage != 65001) {
      const int family = familyTried ? 0 : ConvertibleFamily(codePage, true);
      // When the replacement equals the page that just failed, a second attempt would only repeat
      // it.
      if (family != codePage) convert(family);
    }
  }
  // A target too small is reported as it is, not retried into nothing.
  if (result != S_OK && result != E_OUTOFMEMORY) {
    // Without a service, result is still E_FAIL, so this is the only conversion made. With one,
    // codePage may by now be the family or 0 instead of the page asked for.
    count = length > 0 ? MultiByteToWideChar(static_cast<UINT>(codePage), 0, source, length, destination, capacity) : 0;
    result = S_OK;
  }
  if (destination && count < capacity) destination[count] = 0;
  return count;
}

int ConvertToUnicodeSimple(int codePage, const BYTE* bytes, int length, char16_t* destination, int capacity) {
  HRESULT result;
  return ConvertToUnicode(codePage, bytes, length, destination, capacity, result);
}

int DecodeToStringEx(int codePage, const BYTE* bytes, int length, CString& text, HRESULT& result) {
  // Reserves one unit for each byte and one more for the terminator.
  char16_t* buffer = text.GetBuffer(length + 1);
  const int count = ConvertToUnicode(codePage, bytes, length, buffer, length + 1, result);
  text.ReleaseBuffer(count);
  return count;
}

int DecodeToString(int codePage, const BYTE* bytes, int length, CString& text) {
  HRESULT result;
  return DecodeToStringEx(codePage, bytes, length, text, result);
}

int ConvertFromUnicode(int codePage, const char16_t* text, int count, BYTE* destination, int capacity, HRESULT& result,
                       DWORD flags) {
  if (!text || count == 0) {
    if (destination && capacity > 0) destination[0] = 0;
    result = S_OK;
    return 0;
  }
  if (codePage == -1) codePage = 0;
  result = E_FAIL;
  const bool allowFallback = (flags & kConvertAllowFallback) != 0;
  char* target = reinterpret_cast<char*>(destination);
  int written = 0;
  if (service) {
    bool familyTried = false;
    // Without the flag the service is asked for exactly the page given, with no family in its
    // place.
    if (allowFallback && codePage != 65001 && !Convertible(codePage, false)) {
      codePage = ConvertibleFamily(codePage, false);
      familyTried = true;
    }
    auto convert = [&](int page) {
      UINT read = static_cast<UINT>(count);
      UINT size = static_cast<UINT>(capacity);
      result = service->ConvertStringFromUnicode(static_cast<DWORD>(page), text, &read, target, &size);
      written = static_cast<int>(size);
    };
    convert(codePage);
    if (allowFallback && result != S_OK && result != E_OUTOFMEMORY && codePage != 65001) {
      const int family = familyTried ? 0 : ConvertibleFamily(codePage, false);
      if (family != codePage) convert(family);
    }
  }
  // With a service, the plain converter needs the flag and a failure other than a target too
  // small; without one it runs whatever the flags say.
  if ((result != S_OK && result != E_OUTOFMEMORY && allowFallback) || !service) {
    const int plain =
        WideCharToMultiByte(static_cast<UINT>(codePage), 0, text, count, target, capacity, nullptr, nullptr);
    // A plain result of 0 keeps the service's count and error. A positive one replaces the count,
    // but clears the error only when it is at least as long: 5 bytes after the service's 3 give
    // S_OK, 2 bytes keep the failure.
    if (plain > 0) {
      if (plain >= written) result = S_OK;
      written = plain;
    }
  }
  if (destination && written < capacity) destination[written] = 0;
  return written;
}

int ConvertFromUnicodeSimple(int codePage, const char16_t* text, int count, BYTE* destination, int capacity) {
  HRESULT result;
  return ConvertFromUnicode(codePage, text, count, destination, capacity, result, kConvertAllowFallback);
}

int NormalizeUnicodeText(int form, CString& text) {
  UErrorCode error = U_ZERO_ERROR;
  const UNormalizer2* normalizer = nullptr;
  switch (form) {
    case 2: normalizer = unorm2_getNFDInstance(&error); break;
    case 3: normalizer = unorm2_getNFCInstance(&error); break;
    case 4: normalizer = unorm2_getNFKDInstance(&error); break;
    case 5: normalizer = unorm2_getNFKCInstance(&error); break;
    default: return text.GetLength();
  }
  if (U_FAILURE(error)) return text.GetLength();
  const int needed = unorm2_normalize(normalizer, text.GetString(), text.GetLength(), nullptr, 0, &error) + 1;
  if (error != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(error)) return text.GetLength();
  CString normalized;
  // ICU functions return at once when handed a failing code, so the overflow has to be cleared
  // before the real pass.
  error = U_ZERO_ERROR;
  const int length =
      unorm2_normalize(normalizer, text.GetString(), text.GetLength(), normalized.GetBuffer(needed), needed, &error);
  if (U_FAILURE(error)) return text.GetLength();
  normalized.ReleaseBuffer(length);
  // The result is built apart and moved in only after success, so a failure leaves the caller's
  // text as it was.
  text = std::move(normalized);
  return length;
}

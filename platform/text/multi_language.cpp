/*
 * Implements the multi-language service on top of the code-page table, the XML database, the
 * converter and ICU's charset detector. Most methods look up a table entry and answer from it; the
 * two conversions make a converter for each call. The service's one piece of lasting data is the
 * record list, loaded by the first EnumCodePages and shared with the enumerators, which filter it
 * as they go. Service and enumerators count their own references and delete themselves at the last
 * Release.
 */
#include "platform/text/multi_language.h"

#include <unicode/ucsdet.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/strings/utf.h"
#include "platform/text/code_page_converter.h"
#include "platform/text/code_page_database.h"
#include "platform/text/code_page_table.h"

namespace {

using Records = std::vector<pl::CodePageRecord>;

// The array size comes from the parameter type, so each field gets its own limit. Longer text is
// cut to leave room for the NUL: a 32-unit font field keeps 31 units.
template <size_t N>
void CopyText(WCHAR (&target)[N], std::u16string_view text) {
  const size_t count = std::min(text.size(), N - 1);
  std::copy_n(text.data(), count, target);
  target[count] = 0;
}

// A forward-only walk through the records. It shares ownership of the list, so it stays usable
// after the service that made it is released.
class CodePageEnumerator final : public IEnumCodePage {
 public:
  CodePageEnumerator(std::shared_ptr<const Records> records, DWORD flags)
      : records_(std::move(records)), flags_(flags) {}

  ULONG AddRef() override { return ++references_; }
  ULONG Release() override {
    // The new count is kept in a local because the members are gone after the delete.
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }

  HRESULT Next(ULONG count, MIMECPINFO* out, ULONG* fetched) override {
    if (!out && count > 0) return E_POINTER;
    ULONG given = 0;
    // next_ moves on for skipped records too, so the next call resumes behind the last one
    // examined.
    while (given < count && next_ < records_->size()) {
      const pl::CodePageRecord& record = (*records_)[next_++];
      const pl::CodePageEntry* entry = pl::FindCodePageEntry(static_cast<UINT>(record.codePage));
      // Each flag asked for must be set: 0x402 wants both browser and export, while 0 lets every
      // record through. Records the table has no entry for are left out.
      if (!entry || (record.flags & flags_) != flags_) continue;
      MIMECPINFO& info = out[given++];
      // The file has no word for this flag; it is added here because an entry was found.
      info.dwFlags = record.flags | MIMECONTF_VALID;
      info.uiCodePage = static_cast<UINT>(record.codePage);
      info.uiFamilyCodePage = static_cast<UINT>(entry->familyCodePage);
      CopyText(info.wszDescription, record.description);
      CopyText(info.wszWebCharset, record.charset);
      CopyText(info.wszFixedWidthFont, record.fixedWidthFont);
      CopyText(info.wszProportionalFont, record.proportionalFont);
      info.bGDICharset = entry->charSet;
    }
    if (fetched) *fetched = given;
    // The loop ends early only when the records run out, so a short count means the end. If the
    // last record just fills the request, this is S_OK and the following call gives S_FALSE with
    // none.
    return given == count ? S_OK : S_FALSE;
  }

 private:
  ~CodePageEnumerator() override = default;

  std::atomic<ULONG> references_{1};
  std::shared_ptr<const Records> records_;
  DWORD flags_;
  size_t next_ = 0;
};

// The names the statistical detector reports, as the code pages a Windows
// reader expects: Western text in ISO form is read as 1252, and the Chinese
// and Korean multibyte families as their Windows supersets.
int DetectedCodePage(std::string_view name) {
  if (name == "ISO-8859-1") return 1252;
  if (name == "GB18030") return 936;
  if (name == "EUC-KR") return 949;
  // The lookup ignores case, so the detector's "Shift_JIS" finds 932; a name that stands for none
  // of the code pages gives -1.
  return pl::CodePageOfCharsetName(name);
}

class MultiLanguage final : public IMultiLanguage2 {
 public:
  ULONG AddRef() override { return ++references_; }
  ULONG Release() override {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }

  HRESULT GetFamilyCodePage(UINT codePage, UINT* familyCodePage) override {
    if (!familyCodePage) return E_POINTER;
    // The lookup resolves pseudo code pages, so 0 is answered with the family of 1252.
    const pl::CodePageEntry* entry = pl::FindCodePageEntry(codePage);
    if (!entry) return E_FAIL;
    *familyCodePage = static_cast<UINT>(entry->familyCodePage);
    return S_OK;
  }

  HRESULT EnumCodePages(DWORD flags, IEnumCodePage** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!records_) {
      auto records = std::make_shared<Records>();
      if (!pl::ReadCodePageDatabase(pl::CodePageDatabaseFile(), *records)) return E_FAIL;
      // Stored only after a successful read, so a failed one is tried again at the next call.
      records_ = std::move(records);
    }
    *out = new CodePageEnumerator(records_, flags);
    return S_OK;
  }

  HRESULT GetCharsetInfo(LPCWSTR charset, MIMECSETINFO* info) override {
    if (!charset || !info) return E_POINTER;
    const std::u16string_view name(charset);
    const int codePage = pl::CodePageOfCharsetName(pl::ToUtf8(name));
    // An unknown name arrives as -1 and must not reach the lookup, which takes an unsigned number.
    const pl::CodePageEntry* entry = codePage > 0 ? pl::FindCodePageEntry(static_cast<UINT>(codePage)) : nullptr;
    if (!entry) return E_FAIL;
    // For "iso-8859-2" the family is 1250 and the encoding itself 28592.
    info->uiCodePage = static_cast<UINT>(entry->familyCodePage);
    info->uiInternetEncoding = static_cast<UINT>(entry->codePage);
    // Gives back the caller's own spelling, not the table's, cut to 49 units if longer.
    CopyText(info->wszCharset, name);
    return S_OK;
  }

  HRESULT IsConvertible(DWORD sourceCodePage, DWORD targetCodePage) override {
    // Compares nothing between the two pages: each only has to be in the table.
    return pl::FindCodePageEntry(sourceCodePage) && pl::FindCodePageEntry(targetCodePage) ? S_OK : S_FALSE;
  }

  HRESULT ConvertStringToUnicode(DWORD codePage, const CHAR* source, UINT* sourceSize, WCHAR* target,
                                 UINT* targetSize) override {
    if (!source || !sourceSize || !targetSize) return E_POINTER;
    pl::CodePageConverter converter(codePage);
    if (!converter) return S_FALSE;
    std::string_view input(source, *sourceSize);
    if (target) {
      // Both sizes are stored before the result is chosen, so even with E_OUTOFMEMORY the caller
      // learns how much was read and written.
      const auto progress = converter.Decode(input, target, *targetSize, true);
      *sourceSize = static_cast<UINT>(progress.read);
      *targetSize = static_cast<UINT>(progress.written);
      return progress.full ? E_OUTOFMEMORY : S_OK;
    }
    UINT needed = 0;
    char16_t scratch[2048];
    // Counts by converting into a scratch buffer that is overwritten each round. The same
    // converter serves all rounds and the input moves on by what was read: 5000 plain ASCII bytes
    // add up as 2048 + 2048 + 904.
    for (;;) {
      const auto progress = converter.Decode(input, scratch, std::size(scratch), true);
      needed += static_cast<UINT>(progress.written);
      input.remove_prefix(progress.read);
      if (!progress.full) break;
    }
    *targetSize = needed;
    return S_OK;
  }

  HRESULT ConvertStringFromUnicode(DWORD codePage, const WCHAR* source, UINT* sourceSize, CHAR* target,
                                   UINT* targetSize) override {
    if (!source || !sourceSize || !targetSize) return E_POINTER;
    pl::CodePageConverter converter(codePage);
    if (!converter) return S_FALSE;
    std::u16string_view input(source, *sourceSize);
    if (target) {
      const auto progress = converter.Encode(input, target, *targetSize, true);
      *sourceSize = static_cast<UINT>(progress.read);
      *targetSize = static_cast<UINT>(progress.written);
      return progress.full ? E_OUTOFMEMORY : S_OK;
    }
    UINT needed = 0;
    char scratch[4096];
    // Counts as ConvertStringToUnicode does, but in bytes, up to 4096 a round.
    for (;;) {
      const auto progress = converter.Encode(input, scratch, sizeof(scratch), true);
      needed += static_cast<UINT>(progress.written);
      input.remove_prefix(progress.read);
      if (!progress.full) break;
    }
    *targetSize = needed;
    return S_OK;
  }

  HRESULT DetectInputCodepage(const CHAR* source, INT sourceSize, DetectEncodingInfo* candidates, INT* count) override {
    if (!source || !candidates || !count) return E_POINTER;
    if (sourceSize <= 0 || *count <= 0) return E_INVALIDARG;
    UErrorCode error = U_ZERO_ERROR;
    // Closes the detector on every way out. The matches below belong to it, so it must live until
    // the last one has been read.
    std::unique_ptr<UCharsetDetector, decltype(&ucsdet_close)> detector(ucsdet_open(&error), ucsdet_close);
    if (U_FAILURE(error)) return E_FAIL;
    // The statistics settle long before this much text.
    ucsdet_setText(detector.get(), source, std::min(sourceSize, kDetectionSample), &error);
    int32_t matchCount = 0;
    // ICU sorts the matches by falling confidence, and the candidates keep that order.
    const UCharsetMatch** matches = ucsdet_detectAll(detector.get(), &matchCount, &error);
    if (U_FAILURE(error)) return E_FAIL;
    INT filled = 0;
    for (int32_t i = 0; i < matchCount && filled < *count; ++i) {
      const char* name = ucsdet_getName(matches[i], &error);
      const int codePage = U_SUCCESS(error) && name ? DetectedCodePage(name) : -1;
      if (codePage < 0) continue;
      // Different names can lead to one page, as ISO-8859-1 and windows-1252 both do to 1252. The
      // first is kept, being the more confident.
      const bool seen = std::any_of(candidates, candidates + filled, [&](const DetectEncodingInfo& c) {
        return c.nCodePage == static_cast<UINT>(codePage);
      });
      if (seen) continue;
      candidates[filled++] = {static_cast<UINT>(codePage), 100, ucsdet_getConfidence(matches[i], &error)};
    }
    *count = filled;
    if (filled == 0) return E_FAIL;
    // Only the best candidate decides: a confidence of 50 is S_OK, 49 is S_FALSE.
    return candidates[0].nConfidence >= kSureConfidence ? S_OK : S_FALSE;
  }

 private:
  ~MultiLanguage() override = default;

  // In bytes: 1 << 20 is 1,048,576, and input beyond that has no influence on the guess.
  static constexpr INT kDetectionSample = 1 << 20;
  static constexpr INT kSureConfidence = 50;

  std::atomic<ULONG> references_{1};
  std::shared_ptr<const Records> records_;
};

}  // namespace

HRESULT CreateMultiLanguage(IMultiLanguage2** service) {
  if (!service) return E_POINTER;
  *service = new MultiLanguage;
  return S_OK;
}

// GuessCodePageFromContent: plain text is decided by its share of high bytes;
// anything else goes to the multi-language service's detection, whose
// candidates are checked by converting the whole text.
#include "foundation/encodings/code_pages.h"
#include "platform/text/code_page_converter.h"
#include "platform/text/multi_language.h"
#include "platform/text/multibyte.h"

namespace {

struct Candidate {
  int codePage = 0;
  int family = 0;
  int confidence = 0;
  int docPercent = 0;
  int converts = -1;  // whether the whole text converts; -1 until asked
};

bool IsSingleByteCodePage(int codePage) {
  const pl::CodePageConverter converter(static_cast<UINT>(codePage));
  return converter && converter.MaxBytesPerUnit() == 1;
}

bool IsSystemCodePageSingleByte() { return !IsDBCSCharSet(CodePageToCharSet(static_cast<int>(GetACP()))); }

// Returns false when a byte that plain text does not hold was found; length
// becomes the position of a NUL that ends the text.
bool ScanPlainText(const BYTE* bytes, int& length, int& highBytes) {
  highBytes = 0;
  for (int i = 0; i < length; ++i) {
    const BYTE b = bytes[i];
    if (b == 0) {
      length = i;
      return true;
    }
    if ((b >= 0x20 && b <= 0x7F) || b == '\t' || b == '\n' || b == '\r') continue;
    if (b >= 0xA0) {
      ++highBytes;
      continue;
    }
    return false;
  }
  return true;
}

Candidate Examine(IMultiLanguage2* service, const DetectEncodingInfo& info) {
  Candidate candidate;
  candidate.codePage = static_cast<int>(info.nCodePage);
  candidate.confidence = info.nConfidence;
  candidate.docPercent = info.nDocPercent;
  UINT family = 0;
  const bool hasFamily = SUCCEEDED(service->GetFamilyCodePage(info.nCodePage, &family)) && family != 1200;
  candidate.family = hasFamily ? static_cast<int>(family) : candidate.codePage;
  if (service->IsConvertible(info.nCodePage, 1200) != S_OK && candidate.family != 1200) {
    candidate.codePage = candidate.family;
  }
  return candidate;
}

// Converting the whole text is costly: it is tried only when a comparison
// needs the answer.
bool Converts(Candidate& candidate, const BYTE* bytes, int length) {
  if (candidate.converts == -1) {
    candidate.converts = MultiByteToWideChar(static_cast<UINT>(candidate.codePage), MB_ERR_INVALID_CHARS,
                                             reinterpret_cast<const char*>(bytes), length, nullptr, 0) > 0;
  }
  return candidate.converts == 1;
}

}  // namespace

bool GuessCodePageFromContent(const BYTE* bytes, int length, int& codePage) {
  if (!bytes || length <= 0) return false;
  const int systemCodePage = static_cast<int>(GetACP());
  int highBytes = 0;
  if (ScanPlainText(bytes, length, highBytes)) {
    const double threshold = IsSystemCodePageSingleByte() && GetDefaultCharSet() == ANSI_CHARSET ? 0.3 : 0.01;
    const double share = length > 0 ? static_cast<double>(highBytes) / length : 0.0;
    if (share < threshold) {
      codePage = GetUICharSet() == EASTEUROPE_CHARSET ? systemCodePage : 1252;
      return true;
    }
  }
  IMultiLanguage2* service = GetMultiLanguage2();
  IMultiLanguage2* created = nullptr;
  if (!service) {
    if (FAILED(CreateMultiLanguage(&created))) return false;
    service = created;
  }
  DetectEncodingInfo infos[5];
  INT count = 5;
  const HRESULT detection = service->DetectInputCodepage(reinterpret_cast<const char*>(bytes), length, infos, &count);
  bool found = false;
  Candidate best;
  if (SUCCEEDED(detection)) {
    const bool eastAsianUI = IsDBCSCharSet(GetUICharSet());
    for (INT i = 0; i < count; ++i) {
      Candidate candidate = Examine(service, infos[i]);
      if (!found) {
        best = candidate;
        found = true;
        continue;
      }
      const bool moreConfident = candidate.confidence > best.confidence ||
                                 (candidate.confidence == best.confidence && candidate.docPercent >= best.docPercent);
      // The system's family is preferred among single-byte code pages only:
      // those decode any bytes, so it must not displace a multibyte match.
      const bool systemFamily = candidate.family == systemCodePage && IsSingleByteCodePage(best.codePage);
      bool replaces =
          systemFamily || moreConfident || (!Converts(best, bytes, length) && Converts(candidate, bytes, length));
      if (eastAsianUI && best.codePage == systemCodePage) replaces = candidate.confidence > best.confidence;
      if (replaces) best = candidate;
    }
    const int uiCharSet = GetUICharSet();
    const bool nonEastAsianScriptUI = uiCharSet == TURKISH_CHARSET || uiCharSet == HEBREW_CHARSET ||
                                      uiCharSet == ARABIC_CHARSET || uiCharSet == BALTIC_CHARSET ||
                                      uiCharSet == RUSSIAN_CHARSET || uiCharSet == EASTEUROPE_CHARSET;
    if (found && detection != S_OK && !eastAsianUI && IsCJKCodePage(best.codePage) && nonEastAsianScriptUI) {
      best.codePage = systemCodePage;
    }
  }
  if (created) created->Release();
  if (found) codePage = best.codePage;
  return found;
}

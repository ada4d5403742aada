/*
 * Builds a table of encodings from the multi-language service and answers lookups by code page and
 * by charset name. Fill reads the service's records once and hands those it keeps to Enter, which
 * files them in two maps over the same EncodingInfo objects. Lookups by name fall back to the
 * service when the table has no match. The default encoding comes from a process-wide setting if
 * the table knows that code page, and otherwise from the user-interface character set.
 */
#include "foundation/encodings/encoding_table.h"

#include "foundation/encodings/code_pages.h"
#include "foundation/encodings/encoding_detection.h"
#include "platform/text/multi_language.h"

namespace {

constexpr UINT kContentTypeText = 11517;

int defaultEncodingSetting = 0;

// "Unicode (UTF-8)" has its last parenthesis at index 8, so Left gives "Unicode " and Trim drops
// the blank. A parenthesis at index 0 would leave nothing, so that text is kept whole, as is one
// without any.
CString ShortDescription(const CString& description) {
  const int paren = description.ReverseFind(u'(');
  if (paren <= 0) return description;
  CString text = description.Left(paren);
  text.Trim();
  return text;
}

CString LowerName(const CString& name) {
  CString lower = name;
  lower.MakeLower();
  return lower;
}

}  // namespace

EncodingTable::EncodingTable() { byCodePage_.InitHashTable(17); }

EncodingTable::~EncodingTable() {
  // byName_ points at the same objects, so they are deleted through this map alone.
  for (POSITION position = byCodePage_.GetStartPosition(); position;) {
    int codePage;
    EncodingInfo* info;
    byCodePage_.GetNextAssoc(position, codePage, info);
    delete info;
  }
  byCodePage_.RemoveAll();
  byName_.RemoveAll();
}

void EncodingTable::Fill() {
  if (filled_) return;
  // Set before the service is asked for: a first call made without the service leaves the table
  // empty for good, so InitMultiLanguageService must come first.
  filled_ = 1;
  encodingMapper_.SetAt(u"ks_c_5601-1987", u"euc-kr");
  encodingsToOmit_.AddTail(CString(u"_autodetect"));
  encodingsToOmit_.AddTail(CString(u"x-user-defined"));

  IMultiLanguage2* service = GetMultiLanguage2();
  IEnumCodePage* records = nullptr;
  if (!service || FAILED(service->EnumCodePages(MIMECONTF_EXPORT, &records))) return;
  MIMECPINFO record;
  ULONG fetched = 0;
  while (records->Next(1, &record, &fetched) == S_OK && fetched == 1) {
    const CString webCharset(record.wszWebCharset);
    if (encodingsToOmit_.Find(webCharset)) continue;
    auto* info = new EncodingInfo;
    CString alias;
    info->name = encodingMapper_.Lookup(webCharset, alias) ? alias : webCharset;
    info->description = record.wszDescription;
    info->shortDescription = ShortDescription(info->description);
    info->proportionalFont = record.wszProportionalFont;
    info->fixedWidthFont = record.wszFixedWidthFont;
    info->charSet = record.bGDICharset;
    info->familyCodePage = static_cast<int>(record.uiFamilyCodePage);
    info->listed = static_cast<int>(record.dwFlags & MIMECONTF_BROWSER);
    // A name the service cannot map back keeps the record's own code page.
    int codePage = static_cast<int>(record.uiCodePage);
    CharsetNameToCodePage(info->name, info->name.GetLength(), codePage);
    info->codePage = codePage;
    // Enter takes over info and may delete it, so it must not be used after this call.
    Enter(info, static_cast<int>(record.uiCodePage));
  }
  records->Release();
}

// A record whose name resolves to another code page is filed under both. Record 51949 named
// "euc-kr" resolves to 949: 51949 gets an unlisted copy, and info itself goes to 949 unless that
// is taken. The copy is made first because info may be deleted below.
void EncodingTable::Enter(EncodingInfo* info, int recordCodePage) {
  EncodingInfo* existing = nullptr;
  if (recordCodePage != info->codePage && !byCodePage_.Lookup(recordCodePage, existing)) {
    auto* copy = new EncodingInfo(*info);
    copy->codePage = recordCodePage;
    copy->listed = 0;
    byCodePage_.SetAt(recordCodePage, copy);
  }
  if (byCodePage_.Lookup(info->codePage, existing)) {
    delete info;  // the first record of a code page wins
    return;
  }
  byCodePage_.SetAt(info->codePage, info);
  const CString key = LowerName(info->name);
  void* named = nullptr;
  // The first entry to use a name keeps it; the unlisted copies are not entered by name.
  if (!byName_.Lookup(key, named)) byName_.SetAt(key, info);
}

// Ignores case in the table's own names, then asks the service, which also knows aliases such as
// "x-sjis" (932).
int EncodingTable::CodePageForName(const CString& name) const {
  if (name.IsEmpty()) return -1;
  void* named = nullptr;
  if (byName_.Lookup(LowerName(name), named)) return static_cast<EncodingInfo*>(named)->codePage;
  int codePage = -1;
  return CharsetNameToCodePage(name, name.GetLength(), codePage) ? codePage : -1;
}

// The entry still belongs to the table and goes away with it.
EncodingInfo* EncodingTable::GetEncoding(int codePage) const {
  EncodingInfo* info = nullptr;
  return byCodePage_.Lookup(codePage, info) ? info : nullptr;
}

int EncodingTable::GetEncodingCharSet(int codePage) const {
  const EncodingInfo* info = GetEncoding(codePage);
  // 0 is also the value of ANSI_CHARSET, so it does not prove that the code page is unknown.
  return info ? info->charSet : 0;
}

EncodingInfo* EncodingTable::GetNextEncoding(POSITION& position) const {
  if (!position || byCodePage_.IsEmpty()) {
    position = nullptr;
    return nullptr;
  }
  int codePage;
  EncodingInfo* info;
  byCodePage_.GetNextAssoc(position, codePage, info);
  return info;
}

// Several code pages can share a character set; the first in the map's own order is returned, so
// do not count on a particular one.
EncodingInfo* EncodingTable::FindEncodingForCharSet(int charSet) const {
  for (POSITION position = GetStartPosition(); position;) {
    EncodingInfo* info = GetNextEncoding(position);
    if (info->charSet == charSet) return info;
  }
  return nullptr;
}

bool EncodingTable::GetCharsetName(int codePage, CString& name, CString& contentText) const {
  contentText.Empty();
  // Loaded before the lookup, so contentText holds the leading text even when the result is false.
  contentText.LoadString(kContentTypeText);
  const EncodingInfo* info = GetEncoding(codePage);
  if (!info) {
    name.Empty();
    return false;
  }
  name = info->name;
  contentText += name;
  return true;
}

// Before Fill the table knows no code page, so any setting gives way to the interface's code page.
int EncodingTable::GetDefaultEncoding() const {
  return GetEncoding(defaultEncodingSetting) ? defaultEncodingSetting : DefaultCodePageForCharset();
}

int EncodingTable::GetDocumentDefaultCodePage() const {
  const int codePage = GetDefaultEncoding();
  return codePage == 65001 ? DefaultCodePageForCharset() : codePage;
}

EncodingTable& GetEncodingTable() {
  // Built empty on the first call; Fill still has to be called on it.
  static EncodingTable table;
  return table;
}

int DefaultCodePageForCharset() {
  switch (GetUICharSet()) {
    case SHIFTJIS_CHARSET: return 932;
    case HANGUL_CHARSET: return 949;
    case GB2312_CHARSET: return 936;
    case CHINESEBIG5_CHARSET: return 950;
    default: return 1252;
  }
}

int GetDefaultEncodingSetting() { return defaultEncodingSetting; }

// The value is stored as given and tested when GetDefaultEncoding reads it.
void SetDefaultEncodingSetting(int codePage) { defaultEncodingSetting = codePage; }

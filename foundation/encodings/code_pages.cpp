/*
 * Keeps one process-wide record of character sets and answers questions from it. InitCharSets
 * fills the record: the system's ANSI code page gives the user-interface and default character
 * sets, and numbered texts give the interface language. Getters such as GetUICharSet and the
 * user-interface predicates read the record, so before InitCharSets they see its start values. The
 * tables and the predicates that take an argument need no start-up. OverrideUICharSet is meant to
 * follow InitCharSets, which would undo it.
 */
#include "foundation/encodings/code_pages.h"

#include <algorithm>

#include "foundation/encodings/encoding_table.h"
#include "platform/base/strings/tchar_funcs.h"
#include "platform/text/locale.h"
#include "platform/text/multi_language.h"
#include "platform/text/multibyte.h"

namespace {

constexpr UINT kLanguageCodeText = 2101;  // "enu", "jpn", ...
constexpr UINT kLanguagePairText = 3063;  // language pair at 4 and 5

struct CharSetState {
  int uiCharSet = 0;
  int defaultCharSet = 0;
  int defaultCodePage = -1;  // not yet computed
  int keyboardCharSet = 0;
  char16_t uiFontFace[32] = {};
  char16_t interfaceLanguage[3] = {};
  bool eastAsianUI = false;
  IMultiLanguage2* multiLanguage2 = nullptr;
  IMultiLanguage* multiLanguage = nullptr;
  // One-entry cache of LocaleAnsiCodePage; the code page belongs to this language, so the two
  // change together.
  LANGID cachedLanguage = 0;
  int cachedAnsiCodePage = 0;
};

CharSetState state;

CString LanguageCode() {
  CString code;
  code.LoadString(kLanguageCodeText);
  return code;
}

// Depends on both uiCharSet and interfaceLanguage, so it has to run after either changes;
// InitCharSets and OverrideUICharSet call it last.
void UpdateEastAsianFlag() {
  const std::u16string_view pair(state.interfaceLanguage);
  state.eastAsianUI = IsDBCSCharSet(state.uiCharSet) && (pair == u"ja" || pair == u"ko" || pair == u"zh");
}

void CopyFace(char16_t (&target)[32], const CString& face) {
  // Leaves the 32nd unit for the terminator: a face name of 40 characters is cut to 31.
  const int count = std::min(face.GetLength(), 31);
  std::copy_n(face.GetString(), count, target);
  target[count] = 0;
}

}  // namespace

// Not one-to-one: ANSI, symbol and OEM all reach 1252 through the default case, so symbol (2)
// comes back from CodePageToCharSet as 0.
int CharSetToCodePage(int charSet) {
  switch (charSet) {
    case DEFAULT_CHARSET: return 1200;
    case SHIFTJIS_CHARSET: return 932;
    case HANGUL_CHARSET: return 949;
    case GB2312_CHARSET: return 936;
    case CHINESEBIG5_CHARSET: return 950;
    case GREEK_CHARSET: return 1253;
    case TURKISH_CHARSET: return 1254;
    case HEBREW_CHARSET: return 1255;
    case ARABIC_CHARSET: return 1256;
    case BALTIC_CHARSET: return 1257;
    case RUSSIAN_CHARSET: return 1251;
    case THAI_CHARSET: return 874;
    case EASTEUROPE_CHARSET: return 1250;
    default: return 1252;
  }
}

// Code pages without a case, 65001 among them, become DEFAULT_CHARSET, which CharSetToCodePage in
// turn makes 1200.
int CodePageToCharSet(int codePage) {
  switch (codePage) {
    case 874: return THAI_CHARSET;
    case 932: return SHIFTJIS_CHARSET;
    case 936: return GB2312_CHARSET;
    case 949: return HANGUL_CHARSET;
    case 950: return CHINESEBIG5_CHARSET;
    case 1250: return EASTEUROPE_CHARSET;
    case 1251: return RUSSIAN_CHARSET;
    case 1252: return ANSI_CHARSET;
    case 1253: return GREEK_CHARSET;
    case 1254: return TURKISH_CHARSET;
    case 1255: return HEBREW_CHARSET;
    case 1256: return ARABIC_CHARSET;
    case 1257: return BALTIC_CHARSET;
    default: return DEFAULT_CHARSET;
  }
}

int CharSetToCJKLanguage(int charSet) {
  switch (charSet) {
    case SHIFTJIS_CHARSET: return 1;
    case CHINESEBIG5_CHARSET: return 2;
    case HANGUL_CHARSET: return 3;
    case GB2312_CHARSET: return 4;
    default: return 0;
  }
}

LANGID CharSetToLangId(int charSet) {
  switch (charSet) {
    case ANSI_CHARSET:
    case SYMBOL_CHARSET: return 1033;
    case SHIFTJIS_CHARSET: return 1041;
    case HANGUL_CHARSET: return 1042;
    case GB2312_CHARSET: return 2052;
    case CHINESEBIG5_CHARSET: return 1028;
    default: return 1024;
  }
}

// Reads the language text at each call and ignores the stored character set, so OverrideUICharSet
// does not change the answer.
int GetUICodePage() {
  const CString code = LanguageCode();
  if (code == u"jpn") return 932;
  if (code == u"kor") return 949;
  if (code == u"cht") return 950;
  if (code == u"chs") return 936;
  return 1252;
}

bool IsUTF8CodePage(int codePage) { return codePage == 65001; }

bool IsUnicodeCodePage(int codePage) {
  return codePage == 1200 || codePage == 1201 || codePage == 12000 || codePage == 12001 || codePage == 65001;
}

// Compares numbers, not encodings: 932 and 51932 differ here although IsJapaneseCodePage accepts
// both.
bool SameCodePage(int a, int b) { return a == b; }

bool IsJapaneseCodePage(int codePage) { return codePage == 932 || codePage == 50220 || codePage == 51932; }

bool IsCJKCodePage(int codePage) {
  return codePage == 932 || codePage == 936 || codePage == 949 || codePage == 950 || codePage == 50220 ||
         codePage == 51932;
}

bool IsDBCSCharSet(int charSet) {
  return charSet == SHIFTJIS_CHARSET || charSet == HANGUL_CHARSET || charSet == GB2312_CHARSET ||
         charSet == CHINESEBIG5_CHARSET;
}

bool IsWesternCharSet(int charSet) {
  return charSet == ANSI_CHARSET || charSet == SYMBOL_CHARSET || charSet == OEM_CHARSET;
}

bool IsUICharSetJapanese() { return state.uiCharSet == SHIFTJIS_CHARSET; }
bool IsUICharsetHangul() { return state.uiCharSet == HANGUL_CHARSET; }
bool IsUICharSetTraditionalChinese() { return state.uiCharSet == CHINESEBIG5_CHARSET; }
bool IsUICharSetSimplifiedChinese() { return state.uiCharSet == GB2312_CHARSET; }

// The system is never version 5.2 of the NT family nor of the 95 family.
bool IsKoreanUIOnWindows52() { return false; }
bool IsWindows9x() { return false; }

// Face and character set are chosen independently: "jpn" on a system with code page 1252 gives "MS
// Shell Dlg" with ANSI_CHARSET.
void GetUIFontDescription(UIFontDescription& font) {
  // The system font follows the system's ANSI code page.
  const int systemCharSet = CodePageToCharSet(static_cast<int>(GetACP()));
  const CString code = LanguageCode();
  const bool shellDialogFont = code == u"enu" || code == u"fra" || code == u"deu" || code == u"ita" || code == u"esp";
  font.faceName = shellDialogFont ? u"MS Shell Dlg 2" : u"MS Shell Dlg";
  // Code page 1252 gives the byte 2 | 0x20 = 0x22; code page 932 gives character set 128 and the
  // byte 0.
  if (systemCharSet == ANSI_CHARSET || systemCharSet == SYMBOL_CHARSET || systemCharSet == OEM_CHARSET) {
    constexpr BYTE kVariablePitch = 2;
    constexpr BYTE kSwissFamily = 0x20;
    font.charSet = ANSI_CHARSET;
    font.pitchAndFamily = kVariablePitch | kSwissFamily;
  } else {
    font.charSet = static_cast<BYTE>(systemCharSet);
    font.pitchAndFamily = 0;
  }
}

void InitCharSets() {
  // Called for its side effect of storing keyboardCharSet.
  GetKeyboardCharSet();
  UIFontDescription font;
  GetUIFontDescription(font);
  state.uiCharSet = font.charSet;
  state.defaultCharSet = font.charSet;
  // Makes GetDefaultCodePage compute again instead of answering for an earlier character set.
  state.defaultCodePage = -1;
  CopyFace(state.uiFontFace, font.faceName);

  // Gives back the objects of an earlier call, so that InitCharSets can be repeated without
  // leaking them.
  ReleaseMultiLanguageObjects();
  IMultiLanguage2* service = nullptr;
  if (SUCCEEDED(CreateMultiLanguage(&service))) {
    state.multiLanguage2 = service;
    // One object is stored in two pointers and ReleaseMultiLanguageObjects releases both, so the
    // second needs a reference of its own.
    service->AddRef();
    state.multiLanguage = service;
  }

  CString language;
  language.LoadString(kLanguagePairText);
  // A text that is too short leaves zeros, which match no East Asian pair.
  state.interfaceLanguage[0] = language.GetLength() > 4 ? language[4] : 0;
  state.interfaceLanguage[1] = language.GetLength() > 5 && state.interfaceLanguage[0] ? language[5] : 0;
  state.interfaceLanguage[2] = 0;
  UpdateEastAsianFlag();
}

// Nulling the pointers lets this run twice, or without InitCharSets before it.
void ReleaseMultiLanguageObjects() {
  if (state.multiLanguage) state.multiLanguage->Release();
  if (state.multiLanguage2) state.multiLanguage2->Release();
  state.multiLanguage = nullptr;
  state.multiLanguage2 = nullptr;
}

// The font face, keyboard character set and interface language stay as InitCharSets left them.
void OverrideUICharSet(int charSet) {
  state.uiCharSet = charSet;
  state.defaultCharSet = charSet;
  state.defaultCodePage = -1;
  UpdateEastAsianFlag();
}

int GetUICharSet() { return state.uiCharSet; }

int GetDefaultCharSet() { return state.defaultCharSet; }

int GetDefaultCodePage() {
  if (state.defaultCodePage == -1) state.defaultCodePage = CharSetToCodePage(state.defaultCharSet);
  return state.defaultCodePage;
}

int GetUICJKLanguage() { return CharSetToCJKLanguage(state.uiCharSet); }

// Points into the shared record; a later InitCharSets overwrites the text behind it.
const char16_t* GetUIFontFaceName() { return state.uiFontFace; }

int LocaleAnsiCodePage(LANGID language) {
  if (language == state.cachedLanguage) return state.cachedAnsiCodePage;
  // Starts zeroed, so a query that writes nothing parses as 0, and that 0 is cached too.
  char16_t text[256] = {};
  GetLocaleInfoW(MAKELCID(language, SORT_DEFAULT), LOCALE_IDEFAULTANSICODEPAGE, text, 256);
  state.cachedLanguage = language;
  state.cachedAnsiCodePage = _wtoi(text);
  return state.cachedAnsiCodePage;
}

// The low word of a keyboard layout handle is its language id; thread 0 means the calling thread.
int GetKeyboardCodePage() { return LocaleAnsiCodePage(LOWORD(reinterpret_cast<ULONG_PTR>(GetKeyboardLayout(0)))); }

int GetKeyboardCharSet() {
  state.keyboardCharSet = CodePageToCharSet(GetKeyboardCodePage());
  return state.keyboardCharSet;
}

int EncodingCharSet(int codePage) {
  if (codePage == -1) return GetEncodingTable().GetDocumentDefaultCodePage();
  return GetEncodingTable().GetEncodingCharSet(codePage);
}

// Lent without an added reference: the pointer must not be released by the caller, nor kept past
// ReleaseMultiLanguageObjects.
IMultiLanguage2* GetMultiLanguage2() { return state.multiLanguage2; }

IMultiLanguage* GetMultiLanguage() { return state.multiLanguage; }

bool IsEastAsianUI() { return state.eastAsianUI; }

// Character sets and code pages: the process-wide state decided at start-up
// (the user-interface and default character sets, the keyboard's, the
// multi-language service), the tables between character sets, code pages
// and language ids, and the predicates the program asks of them.
// Character sets are Windows character-set numbers, code pages Windows
// code-page numbers.
#pragma once

#include "platform/base/strings/cstring.h"
#include "platform/base/system/windef.h"
#include "platform/gdi/wingdi.h"  // the character-set numbers

class IMultiLanguage;
class IMultiLanguage2;

// Tables.
int CharSetToCodePage(int charSet);
int CodePageToCharSet(int codePage);
// 1 Japanese, 2 Traditional Chinese, 3 Korean, 4 Simplified Chinese, else 0.
int CharSetToCJKLanguage(int charSet);
LANGID CharSetToLangId(int charSet);
// By the three-letter language code of the user interface (numbered text
// 2101): "jpn" 932, "kor" 949, "cht" 950, "chs" 936, else 1252.
int GetUICodePage();

// Predicates.
bool IsUTF8CodePage(int codePage);
bool IsUnicodeCodePage(int codePage);
bool SameCodePage(int a, int b);
bool IsJapaneseCodePage(int codePage);
bool IsCJKCodePage(int codePage);
bool IsDBCSCharSet(int charSet);
bool IsWesternCharSet(int charSet);
bool IsUICharSetJapanese();
bool IsUICharsetHangul();
bool IsUICharSetTraditionalChinese();
bool IsUICharSetSimplifiedChinese();
bool IsKoreanUIOnWindows52();
bool IsWindows9x();

// The user-interface font: face name, character set (2 and 255 reported as
// 0, with variable pitch and Swiss family) and pitch-and-family byte.
struct UIFontDescription {
  CString faceName;
  BYTE charSet = 0;
  BYTE pitchAndFamily = 0;
};
void GetUIFontDescription(UIFontDescription& font);

// Start-up and exit.
void InitCharSets();
void ReleaseMultiLanguageObjects();
// Replaces the user-interface (and default) character set that InitCharSets
// took from the system font, as a different interface language would; for
// start-up options and tests.
void OverrideUICharSet(int charSet);

// State.
int GetUICharSet();
int GetDefaultCharSet();
int GetDefaultCodePage();
int GetUICJKLanguage();
const char16_t* GetUIFontFaceName();
int GetKeyboardCodePage();
int GetKeyboardCharSet();
int LocaleAnsiCodePage(LANGID language);
// The Windows character set of the code page's encoding-table entry, 0 when
// it has none. -1 answers the document default code page (a code page).
int EncodingCharSet(int codePage);
// The service objects InitCharSets made; null when they were not made.
IMultiLanguage2* GetMultiLanguage2();
IMultiLanguage* GetMultiLanguage();
// Set when the user-interface character set is East Asian and the interface
// language (numbered text 3063, characters 4 and 5) is "ja", "ko" or "zh".
bool IsEastAsianUI();

// The content-based guess: plain text by the share of high bytes, anything
// else by the multi-language service's detection.
bool GuessCodePageFromContent(const BYTE* bytes, int length, int& codePage);

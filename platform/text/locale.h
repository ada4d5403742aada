// Language ids, the code pages of locales, the user interface's language
// and the keyboard layout, whose language follows the user's locale
// settings (LC_ALL, LC_CTYPE, LANG).
#pragma once

#include "platform/base/system/windef.h"

using LCTYPE = DWORD;
struct HKL__ {
  int unused;
};
using HKL = HKL__*;

constexpr WORD SORT_DEFAULT = 0;
constexpr LCTYPE LOCALE_IDEFAULTCODEPAGE = 0xB;
constexpr LCTYPE LOCALE_IDEFAULTANSICODEPAGE = 0x1004;

constexpr LANGID MAKELANGID(WORD primary, WORD sub) { return static_cast<LANGID>((sub << 10) | primary); }
constexpr WORD PRIMARYLANGID(LANGID id) { return static_cast<WORD>(id & 0x3FF); }
constexpr WORD SUBLANGID(LANGID id) { return static_cast<WORD>(id >> 10); }
constexpr LCID MAKELCID(LANGID language, WORD sort) { return (static_cast<DWORD>(sort) << 16) | language; }
constexpr LANGID LANGIDFROMLCID(LCID locale) { return static_cast<LANGID>(locale & 0xFFFF); }

// Only the two code-page queries are answered, as decimal text; returns the
// characters written with the NUL, the needed count for a capacity of 0, and
// 0 for other queries or a capacity too small.
int GetLocaleInfoW(LCID locale, LCTYPE type, LPWSTR data, int capacity);

// The language texts are shown in: the messages' locale (LC_ALL,
// LC_MESSAGES, LANG); English (United States) when none is set or known.
LANGID GetUserDefaultUILanguage();

// The low word of the layout is its language id; thread ids are ignored.
HKL GetKeyboardLayout(DWORD threadId);

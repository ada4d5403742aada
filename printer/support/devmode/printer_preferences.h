// The user's printer preferences under HKEY_CURRENT_USER
// "SOFTWARE\Orvanel\Skellion Printer\2\Preferences", from which every
// default device mode is made, and the country's default paper.
#pragma once

#include <cstdint>

#include "platform/reg/registry.h"

struct SkellionDevMode;

inline constexpr char16_t kPreferencesKey[] = u"SOFTWARE\\Orvanel\\Skellion Printer\\2\\Preferences";

// Sets the value to 0 first; answers the registry's error, 0 on success.
LONG ReadRegistryDword(DWORD& value, HKEY root, const char16_t* keyPath, const char16_t* valueName);
bool ReadPreferenceDword(const char16_t* valueName, DWORD& value);
bool WritePreferenceDword(DWORD value, const char16_t* valueName);

// Every argument optional; a missing value gets its default. True only when
// every requested value was stored.
bool ReadPrinterPreferences(DWORD* resolution, DWORD* pageWidth, DWORD* pageHeight, DWORD* paperId, DWORD* customWidth,
                            DWORD* customHeight, DWORD* customUnit, DWORD* orientation);
// Writes the given values in order; false at the first that fails.
bool WritePrinterPreferences(const DWORD* resolution, const DWORD* pageWidth, const DWORD* pageHeight,
                             const DWORD* paperId, const DWORD* customWidth, const DWORD* customHeight,
                             const DWORD* customUnit, const DWORD* orientation);
bool SavePreferencesFromDevMode(const SkellionDevMode& block);
// True where the user's country calls for A4, false for Letter.
bool DefaultPaperIsA4();

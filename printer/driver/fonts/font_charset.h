// Which character set an installed face offers, as the system's font
// enumeration reports it.
#pragma once

#include <cstdint>

#include <fontconfig/fontconfig.h>

#include "printer/driver/base/shared_string.h"

constexpr std::uint8_t kAnsiCharset = 0;
constexpr std::uint8_t kSymbolCharset = 2;
constexpr std::uint8_t kGb2312Charset = 134;

// The first font of the face (at most 31 code units of it) whose style
// name gives the wanted style bits ("bold"; "italic" or "slanted"); without
// one, unless noSecondPass, the first font of the face at all. TrueType
// only skips fonts of other outline formats.
bool FindFontCharset(std::int32_t wantedStyle, FcConfig* config, const GrendakBase::SharedString& faceName,
                     std::uint8_t& charset, GrendakBase::SharedString& fullName, bool trueTypeOnly, bool noSecondPass);

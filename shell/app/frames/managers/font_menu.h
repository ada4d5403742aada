// The entries of the editor's font-family menu, kept in the settings group
// "Font Menu" as Item01, Item02, ...; without any, a default list of up to
// eight numbered texts.
#pragma once

#include <functional>

#include <vector>

#include "platform/base/strings/cstring.h"
#include "platform/base/strings/numbered_text.h"
#include "platform/reg/profile.h"

inline constexpr UINT kFontMenuCountText = 2072;
inline constexpr UINT kFontMenuFirstText = 2056;
inline constexpr int kFontMenuDefaultMax = 8;

using NumberedText = std::function<CString(UINT)>;

std::vector<CString> ReadFontMenu(const pl::Profile& profile, const NumberedText& text);
// Rewrites the group with the entries in order.
void WriteFontMenu(const pl::Profile& profile, const std::vector<CString>& items);

// Text helpers the template compiler's files share.
#pragma once

#include <string_view>

#include "platform/base/strings/cstring.h"

inline constexpr std::u16string_view kCompileTemplatePrefix = u"QVTemplate:";
inline constexpr std::u16string_view kCompileInstancePrefix = u"QVTInstance:";

bool CompileStartsWithNoCase(std::u16string_view text, std::u16string_view prefix);
bool CompileEqualsNoCase(std::u16string_view a, std::u16string_view b);
bool IsContentlessTemplateElement(int id);
bool IsPassthroughElement(int id);
bool IsTemplateElement(int id);
bool IsInstanceElement(int id);
CString CompileRegionName(const char16_t* key);
// The text as it stands between the double quotes of a script string.
CString CompileScriptString(const CString& text);

template <class... Numbers>
CString CompileFormatted(const char16_t* format, Numbers... numbers) {
  CString text;
  text.Format(format, numbers...);
  return text;
}

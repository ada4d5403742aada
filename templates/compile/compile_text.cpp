/*
 * Compares text without regard to letter case, sorts element ids into groups, and makes strings
 * for the compiler: a region's display name and text escaped for a script string.
 */
#include "templates/compile/compile_text.h"

#include <string>

#include "engine/model/names/tag_ids.h"
#include "foundation/strings/string_tables.h"
#include "platform/base/strings/chartype.h"
#include "shell/app/utilities/indented_text_writer.h"

bool CompileStartsWithNoCase(std::u16string_view text, std::u16string_view prefix) {
  if (text.size() < prefix.size()) return false;
  // Both sides are copied because LowerInPlace changes its buffer and the views are read-only.
  std::u16string head(text.substr(0, prefix.size()));
  std::u16string expected(prefix);
  pl::LowerInPlace(head.data(), head.size());
  pl::LowerInPlace(expected.data(), expected.size());
  return head == expected;
}

bool CompileEqualsNoCase(std::u16string_view a, std::u16string_view b) {
  return a.size() == b.size() && CompileStartsWithNoCase(a, b);
}

bool IsContentlessTemplateElement(int id) {
  return id == TAG_QVTEMPLATE_EXPR || id == TAG_QVTEMPLATE_INFO || id == TAG_QVTEMPLATE_PARAM ||
         id == TAG_QVTEMPLATE_PASSTHROUGHEXPR || id == TAG_QVTINSTANCE_PARAM;
}

bool IsPassthroughElement(int id) {
  // Holds only while the passthrough ids stay consecutive, with the expression id first and the
  // repeat id last; the two range tests below depend on id order in the same way.
  return id >= TAG_QVTEMPLATE_PASSTHROUGHEXPR && id <= TAG_QVTEMPLATE_PASSTHROUGHREPEAT;
}

bool IsTemplateElement(int id) { return id >= TAG_QVTEMPLATE_EDITABLE && id <= TAG_QVTEMPLATE_REPEAT; }

bool IsInstanceElement(int id) { return id >= TAG_QVTINSTANCE_EDITABLE && id <= TAG_QVTINSTANCE_REPEATENTRY; }

CString CompileRegionName(const char16_t* key) {
  CString name;
  GetLocalizedString(name, key);
  // A lookup that leaves name empty falls back to the key.
  return name.IsEmpty() ? CString(key) : name;
}

CString CompileScriptString(const CString& text) {
  CString escaped;
  IndentedTextWriter escaper(0, &escaped);
  escaper.WriteEscaped(text, text.GetLength(), -1);
  return escaped;
}

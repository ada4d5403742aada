// The include directive of UI files: a comment <!--#include virtual="file"-->
// is replaced by the parsed markup of the file it names, so that dialogs and
// panels share pieces of markup.
#pragma once

#include <optional>
#include <string_view>

#include "platform/base/strings/cstring.h"

class CorvelDoc;

// The file a comment's text names when it is an include directive of the
// virtual form; none for any other comment.
std::optional<CString> ParseIncludeDirective(std::u16string_view comment);

// Replaces every include directive of the document, whose file is at path,
// by the content of the file it names. A missing or empty file leaves its
// directive in place.
void ExpandIncludeDirectives(CorvelDoc& document, const CString& path, bool throughConfiguration);

// The title of a page window: the page's own title (or what stands for it)
// with the page's name, a mark for unsaved changes, and a note for XHTML.
#pragma once

#include "platform/base/strings/cstring.h"

class CorvelDoc;

inline constexpr UINT kLibraryItemTitleText = 2091;
inline constexpr UINT kTemplateTitleText = 2162;
inline constexpr UINT kXhtmlTitleText = 2142;

struct FrameTitleParts {
  CString heading;  // the page's title, or the text standing for a library item or template
  CString name;     // the document's title
  bool modified = false;
  bool xhtml = false;
  CString folder{};  // a text-only document's folder, shown before its name
};

// "heading (name*)", or "name*" without a heading; " (note)" follows for
// an XHTML page.
CString ComposeFrameTitle(const FrameTitleParts& parts, const CString& xhtmlNote);
// The location up to its last slash (a trailing one not counted); empty
// without a slash.
CString FolderOfLocation(const CString& location);
// The parts of a page as its window shows them; a text-only document is
// headed by its type in double angle brackets.
FrameTitleParts PageTitleParts(CorvelDoc& page);

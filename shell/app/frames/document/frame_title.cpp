#include "shell/app/frames/document/frame_title.h"

#include "engine/document/core/corvel_doc.h"
#include "engine/document/search/search_text_finder.h"
#include "engine/model/runs/run.h"

namespace {

constexpr int kTitleLineEnds = 3338;

CString NumberedTitleText(UINT id) {
  CString text;
  text.LoadString(id);
  return text;
}

}  // namespace

CString ComposeFrameTitle(const FrameTitleParts& parts, const CString& xhtmlNote) {
  CString title = parts.heading;
  const bool bracketed = !title.IsEmpty();
  if (bracketed) title += u" (";
  title += parts.name;
  if (parts.modified) title += u"*";
  if (bracketed) title += u")";
  if (parts.xhtml) title += u" (" + xhtmlNote + u")";
  return title;
}

FrameTitleParts PageTitleParts(CorvelDoc& page) {
  FrameTitleParts parts;
  if (page.IsLibraryItem()) {
    parts.heading = NumberedTitleText(kLibraryItemTitleText);
  } else if (page.IsTemplate()) {
    parts.heading = NumberedTitleText(kTemplateTitleText);
  } else if (Run* title = page.GetTitleRun()) {
    RunRange inside;
    inside.Set(title, kOffsetInsideStart, title, kOffsetInsideEnd, 2);
    parts.heading = RangeRenderedText(inside, kTitleLineEnds);
    parts.heading.Trim();
  }
  parts.name = page.GetTitle();
  parts.modified = page.IsModified() != FALSE;
  parts.xhtml = page.IsXHTML();
  return parts;
}

/*
 * Builds a window title in two steps: PageTitleParts reads the page into strings and flags, and
 * ComposeFrameTitle joins them without touching the page. The heading comes from the first kind
 * that matches, in the order library item, source-only, template, title run, and stays empty when
 * none does.
 */
#include "shell/app/frames/document/frame_title.h"

#include "engine/document/core/corvel_doc.h"
#include "engine/document/search/search_text_finder.h"
#include "engine/model/documents/blank_document_profile.h"
#include "engine/model/runs/run.h"
#include "platform/base/strings/numbered_text.h"

namespace {

constexpr int kTitleLineEnds = 3338;

// The type the page was made or opened as.
CString DocumentTypeNameOf(CorvelDoc& page) {
  if (!page.GetDocumentTypeName().IsEmpty()) return page.GetDocumentTypeName();
  const BlankDocumentProfile* type = page.GetDocTypeInfo().documentType;
  return type != nullptr ? type->id : CString();
}

}  // namespace

CString FolderOfLocation(const CString& location) {
  int end = location.GetLength();
  // A trailing slash is stepped over, so "a/b/" gives "a/", just as "a/b" does.
  if (end > 0 && (location[end - 1] == u'/' || location[end - 1] == u'\\')) --end;
  for (int i = end - 1; i >= 0; --i)
    if (location[i] == u'/' || location[i] == u'\\') return location.Left(i + 1);
  return CString();
}

CString ComposeFrameTitle(const FrameTitleParts& parts, const CString& xhtmlNote) {
  CString title = parts.heading;
  // Taken now, because once the name is appended the title no longer tells whether a heading was
  // there.
  const bool bracketed = !title.IsEmpty();
  if (bracketed) title += u" (";
  title += parts.folder + parts.name;
  if (parts.modified) title += u"*";
  if (bracketed) title += u")";
  if (parts.xhtml) title += u" (" + xhtmlNote + u")";
  return title;
}

FrameTitleParts PageTitleParts(CorvelDoc& page) {
  FrameTitleParts parts;
  // The title run is asked for last, so a template shows its fixed text even when it has a title.
  if (page.IsLibraryItem()) {
    parts.heading = LoadNumberedText(kLibraryItemTitleText);
  } else if (page.IsSourceOnlyDocument()) {
    parts.heading = u"<<" + DocumentTypeNameOf(page) + u">>";
    parts.folder = FolderOfLocation(page.GetPathName());
  } else if (page.IsTemplate()) {
    parts.heading = LoadNumberedText(kTemplateTitleText);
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

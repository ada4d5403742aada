/*
 * Rewrites the body of a frame page to show a border around it and later undoes that.
 * HighlightFramePage fills the caller's SavedFrameMargins before it zeroes the margins, and
 * RestoreFramePage needs that same set. Restoring cuts the body text by its tags, so it relies on
 * the exact order in which highlighting wrote them.
 */
#include "media/browser/frame_highlight.h"

#include "media/browser/browsed_frames.h"
#include "platform/base/strings/tchar_funcs.h"

namespace {

constexpr const char16_t* kFrameMarginNames[4] = {u"TOPMARGIN", u"BOTTOMMARGIN", u"LEFTMARGIN", u"RIGHTMARGIN"};
// These index saved.values, which is filled in the order of kFrameMarginNames, so the two orders
// must change together.
enum FrameMarginSlot { kTopMarginSlot = 0, kBottomMarginSlot = 1, kLeftMarginSlot = 2, kRightMarginSlot = 3 };

constexpr const char16_t* kHighlightPattern = u"%s%d%s%d%s%s%s%d%s";
constexpr const char16_t* kHighlightPart1 = u"<DIV id=\"Highlight\" style=\"position:absolute; top:";
constexpr const char16_t* kHighlightPart2 = u"; left:";
constexpr const char16_t* kHighlightPart3 =
    u"; width:100%; height:100%; z-index:1; visibility: visible; border-color: ";
constexpr const char16_t* kHighlightPart4 = u"; border-width: ";
constexpr const char16_t* kHighlightPart5 = u"px; border-style: solid;\"></DIV>";
constexpr const char16_t* kContentOpening =
    u"<DIV id=\"ContentFrame\" style=\"position:absolute; width:100%; height:100%; z-index:1; ";
constexpr const char16_t* kPaddingPattern = u"%s%d%s";
constexpr const char16_t* kContentOpeningEnd = u"\">";
constexpr const char16_t* kContentClosing = u"</DIV>";
constexpr const char16_t* kEmptyFrameBody = u"&nbsp";

// A margin that is no number reads as 0.
int FrameMarginValue(const CString& text) { return _wtoi(text.GetString()); }

// A margin of "15" under "padding-left: " gives "padding-left: 15px; ", and an empty margin gives
// 0px.
CString FramePadding(const char16_t* name, const CString& margin, const char16_t* end) {
  CString text;
  text.Format(kPaddingPattern, name, FrameMarginValue(margin), end);
  return text;
}

}  // namespace

void HighlightFramePage(BrowsedFramePage& page, int borderWidth, const CString& colour, SavedFrameMargins& saved) {
  if (!page.HasBody()) return;
  CString html = page.BodyInnerHTML();
  for (int i = 0; i < 4; ++i) saved.values[i] = page.BodyAttribute(kFrameMarginNames[i]);
  CString highlight;
  // Placing the box at the scroll offsets puts it over the part of the page now in view.
  highlight.Format(kHighlightPattern, kHighlightPart1, static_cast<int>(page.ScrollTop()), kHighlightPart2,
                   static_cast<int>(page.ScrollLeft()), kHighlightPart3, colour.GetString(), kHighlightPart4,
                   borderWidth, kHighlightPart5);
  // The padding takes the place of the margins set to 0 below, so the content keeps its distance
  // from the edges.
  const CString opening = kContentOpening + FramePadding(u"padding-left: ", saved.values[kLeftMarginSlot], u"px; ") +
                          FramePadding(u"padding-right: ", saved.values[kRightMarginSlot], u"px; ") +
                          FramePadding(u"padding-top: ", saved.values[kTopMarginSlot], u"px; ") +
                          FramePadding(u"padding-bottom: ", saved.values[kBottomMarginSlot], u"px;") +
                          kContentOpeningEnd;
  if (html.IsEmpty()) html = kEmptyFrameBody;
  page.SetBodyInnerHTML(opening + html + kContentClosing + highlight);
  for (const char16_t* name : kFrameMarginNames) page.SetBodyAttribute(name, u"0");
}

void RestoreFramePage(BrowsedFramePage& page, const SavedFrameMargins& saved) {
  if (!page.HasBody()) return;
  CString html = page.BodyInnerHTML();
  // Drops the content box's opening tag. Without a '>' Find gives -1, and Mid(0) keeps the whole
  // text.
  html = html.Mid(html.Find(u'>') + 1);
  // Each pass cuts from the last '<': first the highlight box's closing tag, then its opening tag,
  // then the content box's closing tag. A fourth box tag written by HighlightFramePage would need
  // a fourth pass.
  for (int cut = 0; cut < 3; ++cut) {
    const int last = html.ReverseFind(u'<');
    if (last >= 0) html = html.Left(last);
  }
  // The line breaks and indents around the content are the writer's own.
  html.Trim();
  page.SetBodyInnerHTML(html);
  for (int i = 0; i < 4; ++i) page.SetBodyAttribute(kFrameMarginNames[i], saved.values[i]);
}

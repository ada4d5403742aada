// The page's head as the head-elements pane shows it: one element per item
// of the HEAD (title, meta tags, links, scripts, styles, base, comments;
// a locked region from its begin to its end marker counts as one), each
// with the icon of its kind, laid out in rows of icons that wrap at the
// pane's width.
#pragma once

#include <vector>

#include "platform/base/system/windef.h"

struct Run;

// Element kinds; the icon of kind k is kHeadKindIcons[k].
enum HeadElementKind : int {
  kHeadBase = 1,
  kHeadIsIndex = 2,
  kHeadLink = 3,
  kHeadScript = 4,
  kHeadStyle = 5,
  kHeadTitle = 6,
  kHeadComment = 7,
  kHeadMeta = 8,
  kHeadMetaHttpEquiv = 9,
  kHeadMetaRefresh = 10,
  kHeadMetaCharset = 11,
  kHeadMetaName = 12,
  kHeadMetaDescription = 13,
  kHeadMetaKeywords = 14,
  kHeadOther = 15,
};
inline constexpr int kHeadKindCount = 16;

// The bitmap resource of a kind's icon.
UINT HeadKindIcon(int kind);
int ClassifyHeadElement(const Run* run);

// How the tag libraries see a tag of the head.
enum class HeadTagPlace {
  kNotLibraryTag,  // an element of its own
  kHeadTag,        // marked for the head: an element of its own
  kVisibleTag,     // shown under the current visual aids: an element
  kHiddenTag,      // looked into instead
};
using HeadTagLookup = HeadTagPlace (*)(int tagId, DWORD visualAids);
// The program's tag specifications and libraries: a custom tag of the
// head model is an element, any other shows under the visual aids that
// show custom tags.
HeadTagPlace LibraryHeadTagPlace(int tagId, DWORD visualAids);

struct HeadElementSpan {
  Run* start;
  Run* end;  // the same run for a plain element
};
// The elements among the children of the head, in order; none without one.
std::vector<HeadElementSpan> CollectHeadElements(Run* head, HeadTagLookup lookup, DWORD visualAids);

struct HeadElementBox {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};
struct HeadElementRows {
  bool scrolls = false;  // more than one row
  int totalHeight = 0;   // the last row's bottom and the margin, when it scrolls
};
inline constexpr int kHeadElementMargin = 6;
inline constexpr int kHeadRowGap = 8;
inline constexpr int kHeadScrollStep = 26;
// Places the boxes (their sizes set) in rows across the client width.
HeadElementRows LayOutHeadElements(std::vector<HeadElementBox>& boxes, int clientWidth);

/*
 * Finds the items of a page's head that the pane shows, picks an icon for each and places their
 * boxes. CollectHeadElements walks the run tree into spans; ClassifyHeadElement turns a span's
 * start run into a kind, and HeadKindIcon turns the kind into a bitmap resource.
 * LayOutHeadElements works on boxes alone and needs their sizes filled in. Custom tags are looked
 * up in a shared table during the walk, so they must be entered before it.
 */
#include "engine/view/head/head_elements.h"

#include <algorithm>

#include "engine/markup/tags/tag_library.h"
#include "engine/markup/tags/tag_library_list.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "engine/model/tag_rules/third_party_tag_lookup.h"

namespace {

// Indexed by HeadElementKind, so the order must follow the enum: kHeadTitle is 6 and gets 6044.
// Slot 0 is no kind and repeats the icon of kHeadOther.
constexpr UINT kHeadKindIcons[kHeadKindCount] = {6045, 6031, 6036, 6038, 6042, 6043, 6044, 6033,
                                                 6039, 6035, 6041, 6032, 6040, 6034, 6037, 6045};

bool HeadValueIs(const Run* run, int attrId, const char16_t* value) {
  const char16_t* text = run->GetAttribute(attrId, nullptr, false);
  return text && CString(text).CompareNoCase(value) == 0;
}

bool HasHeadAttribute(const Run* run, int attrId) { return run->GetAttribute(attrId, nullptr, false) != nullptr; }

// The later tests win: http-equiv, then charset, then name.
int ClassifyHeadMeta(const Run* run) {
  // A tag with http-equiv, charset and name="author" goes from kind 9 to 11 to 12; one with none
  // of the three stays kHeadMeta.
  int kind = kHeadMeta;
  if (HasHeadAttribute(run, ATTR_HTTP_EQUIV))
    kind = HeadValueIs(run, ATTR_HTTP_EQUIV, u"refresh") ? kHeadMetaRefresh : kHeadMetaHttpEquiv;
  if (HasHeadAttribute(run, ATTR_CHARSET)) kind = kHeadMetaCharset;
  if (HasHeadAttribute(run, ATTR_NAME)) {
    kind = HeadValueIs(run, ATTR_NAME, u"description") ? kHeadMetaDescription
           : HeadValueIs(run, ATTR_NAME, u"keywords")  ? kHeadMetaKeywords
                                                       : kHeadMetaName;
  }
  return kind;
}

bool IsBlankHeadText(const Run* run) { return run->IsText() && run->CountNonBlankChars() == 0; }

class HeadCollector {
 public:
  HeadCollector(HeadTagLookup lookup, DWORD visualAids) : lookup_(lookup), visualAids_(visualAids) {}

  void Walk(Run* parent) {
    for (Run* run = parent->GetFirstChild(); run; run = run->GetNextSibling()) Visit(run);
  }
  std::vector<HeadElementSpan> elements;

 private:
  void Visit(Run* run) {
    // Outside a lock the start follows the current run; inside one it stays at the begin marker.
    // At the matching end marker depth_ is back to 0, and the code below pushes begin and end as
    // one span.
    if (depth_ == 0) pending_ = run;
    if (run->IsTagged() && run->tag == TAG_QV_BEGINLOCK) ++depth_;
    if (run->IsTagged() && run->tag == TAG_QV_ENDLOCK && depth_ > 0) --depth_;
    if (depth_ > 0) return;
    if (run->kind == RUN_CONTAINER) {
      Walk(run);
      return;
    }
    if (IsBlankHeadText(run)) return;
    // Untagged runs, such as comments, skip the lookup and become elements.
    const HeadTagPlace place = run->IsTagged() ? lookup_(run->tag, visualAids_) : HeadTagPlace::kNotLibraryTag;
    if (place == HeadTagPlace::kHiddenTag) {
      Walk(run);
      return;
    }
    elements.push_back(HeadElementSpan{pending_, run});
  }

  HeadTagLookup lookup_;
  DWORD visualAids_;
  int depth_ = 0;
  Run* pending_ = nullptr;
};

}  // namespace

// Kinds outside 1 to 15 get the icon of kHeadOther, so a bad number cannot index past the table.
UINT HeadKindIcon(int kind) { return kHeadKindIcons[kind > 0 && kind < kHeadKindCount ? kind : kHeadOther]; }

int ClassifyHeadElement(const Run* run) {
  if (!run) return kHeadOther;
  if (run->kind == RUN_DIRECTIVE) return kHeadComment;
  if (!run->IsTagged()) return kHeadOther;
  switch (run->tag) {
    case TAG_BASE: return kHeadBase;
    case TAG_ISINDEX: return kHeadIsIndex;
    case TAG_LINK: return kHeadLink;
    case TAG_SCRIPT: return kHeadScript;
    case TAG_STYLE: return kHeadStyle;
    case TAG_TITLE: return kHeadTitle;
    case TAG_META: return ClassifyHeadMeta(run);
    default: return kHeadOther;
  }
}

HeadTagPlace LibraryHeadTagPlace(int tagId, DWORD visualAids) {
  // A custom tag's definition (its ThirdPartyTags file) says where it belongs and when it shows.
  if (const ThirdPartyTagEntry* spec = FindThirdPartyTagSpec(tagId); spec && spec->kind == 0) {
    if (SpecClass(*spec) == kSpecHeadModel) return HeadTagPlace::kHeadTag;
    return (visualAids & static_cast<DWORD>(SpecViewFlag(*spec))) ? HeadTagPlace::kVisibleTag
                                                                  : HeadTagPlace::kHiddenTag;
  }
  const TagInfo* info = GetTagLibraryRegistry().GetTagInfo(static_cast<CORVEL_TAG_ID>(tagId));
  if (!info) return HeadTagPlace::kNotLibraryTag;
  // The head mark is tested first, so a tag with both flags is still an element.
  if (info->flags & kTagInfoInHead) return HeadTagPlace::kHeadTag;
  return (info->flags & kTagInfoHidden) ? HeadTagPlace::kHiddenTag : HeadTagPlace::kVisibleTag;
}

std::vector<HeadElementSpan> CollectHeadElements(Run* head, HeadTagLookup lookup, DWORD visualAids) {
  if (!head) return {};
  HeadCollector collector(lookup ? lookup : &LibraryHeadTagPlace, visualAids);
  collector.Walk(head);
  // The move is needed: a member of a local is not moved by a plain return.
  return std::move(collector.elements);
}

HeadElementRows LayOutHeadElements(std::vector<HeadElementBox>& boxes, int clientWidth) {
  HeadElementRows rows;
  int x = kHeadElementMargin;
  int y = kHeadElementMargin;
  int rowBottom = y;
  bool firstInRow = true;
  int rowCount = boxes.empty() ? 0 : 1;
  for (HeadElementBox& box : boxes) {
    // The very first box skips this check, and a box that wraps is placed without a second one, so
    // a box wider than the pane still gets a row. At width 100 with boxes 28 wide, the third needs
    // 74 + 28 + 2 = 104 and wraps.
    if (!firstInRow && x + box.width + 2 > clientWidth) {
      // The element that moves on still counts for the row it leaves.
      rowBottom = std::max(rowBottom, y + box.height);
      y = rowBottom + kHeadRowGap;
      x = kHeadElementMargin;
      rowBottom = y;
      ++rowCount;
    }
    box.x = x;
    box.y = y;
    rowBottom = std::max(rowBottom, y + box.height);
    x += box.width + kHeadElementMargin;
    firstInRow = false;
  }
  rows.scrolls = rowCount > 1;
  if (rows.scrolls) rows.totalHeight = rowBottom + kHeadElementMargin;
  return rows;
}

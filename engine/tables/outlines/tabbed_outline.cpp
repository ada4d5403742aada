/*
 * Decides which runs of a page get an outline, gives each outline its key, label and colours, and
 * gathers the rectangles it covers. IsOutlinedRun is the gate: InitFromRun asks it first and goes
 * on to labels and colours only when it agrees. The aggregator finds an outline by key, builds it
 * from the run when the key is new, and then passes it the rectangle or item run. Rectangles
 * should arrive in layout order, because a new one is compared only with the last two.
 */
#include "engine/tables/outlines/tabbed_outline.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "engine/model/names/attr_ids.h"
#include "engine/model/names/attr_list.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/names/tag_registry.h"
#include "engine/model/runs/run.h"
#include "foundation/drawing/ui_font_table.h"
#include "foundation/strings/string_tables.h"
#include "foundation/urls/url_escape.h"
#include "platform/base/strings/tchar_funcs.h"
#include "platform/gdi/afxgdi.h"

namespace {

constexpr int kTemplateLabelTextId = 7251;

bool IsDataListRun(const Run* run) {
  if (!run->IsTagged()) return false;
  switch (run->tag) {
    case TAG_ASP_DATAGRID:
    case TAG_ASP_DATALIST:
    case TAG_ITEMTEMPLATE:
    case TAG_ALTERNATINGITEMTEMPLATE:
    case TAG_EDITITEMTEMPLATE:
    case TAG_SELECTEDITEMTEMPLATE:
    case TAG_HEADERTEMPLATE:
    case TAG_FOOTERTEMPLATE:
    case TAG_SEPARATORTEMPLATE: return true;
    default: return false;
  }
}

bool IsLayerPseudoElement(const Run* run) {
  return run->IsTagged() && (run->tag == TAG_PSEUDO_XLAYERDIV || run->tag == TAG_PSEUDO_XLAYERDIVREL);
}

// The two clause tags are left out, so IsOutlinedRun gives a clause an outline only when it
// carries an OUTLINE attribute.
bool IsTemplateRegionRun(const Run* run) {
  if (!run->IsTemplateRegionTag()) return false;
  return run->tag != TAG_QVTEMPLATE_IFCLAUSE && run->tag != TAG_QVTEMPLATE_PASSTHROUGHIFCLAUSE;
}

// Whether the run or its content (past layer content) holds a block.
bool HoldsBlock(const Run* run) {
  // The run itself is tested before its content, so a data-list run counts as a block whatever it
  // holds. The search ends at the first block found at any depth.
  if (run->IsBlockElement(true) || IsDataListRun(run)) return true;
  if (!run->IsContainer() || IsLayerPseudoElement(run)) return false;
  for (const Run* child = run->FirstChildRaw(); child; child = child->NextRaw())
    if (HoldsBlock(child)) return true;
  return false;
}

CString AttrText(const Run* run, int attrId) {
  CString out;
  run->GetAttributeInto(attrId, u"", out, false);
  return out;
}

CString Localized(const char16_t* key) {
  CString out;
  return GetLocalizedString(out, key);
}

CString Unescaped(const CString& text) {
  CString out;
  UnescapeURL(text, out, nullptr, -1);
  return out;
}

}  // namespace

int GetTabHeight() {
  UIFontTable& fonts = UIFontTable::Instance();
  if (!fonts.IsInitialized()) return kDefaultTabHeight;
  CFont* font = fonts.GetFont(1, 0);
  LOGFONTW lf{};
  // Without a usable font height the default applies, so a tab has a height even before the fonts
  // are set up.
  if (!font || !font->GetLogFont(&lf) || lf.lfHeight == 0) return kDefaultTabHeight;
  // A LOGFONT height is negative when it gives the character height, hence the absolute value: -12
  // makes a tab of 16.
  return std::abs(static_cast<int>(lf.lfHeight)) + 4;
}

// The three results are zeroed before the first return, so a caller that gets false reads no kind,
// no key and no height.
bool IsOutlinedRun(const Run* run, int* kind, int* key, int* tabHeight) {
  *kind = kOutlineNone;
  *key = 0;
  *tabHeight = 0;
  if (!run) return false;
  // Layout asks this of every ancestor of every item: the few runs that
  // could be outlined are found first, and only they look for the mark that
  // hides an outline.
  const bool region = IsTemplateRegionRun(run) || IsDataListRun(run);
  if (!region && !(run->IsTagged() && run->GetAttribute(ATTR_OUTLINE, nullptr, false))) return false;
  if (run->IsTagged()) {
    const char16_t* hide = run->internalAttrs.GetValue(ATTR_HIDE_OUTLINE, u"");
    // Only the first four characters count, in either case: "TRUE" and "true;x" both hide the
    // outline, "tru" does not.
    if (hide && std::u16string_view(hide).size() >= 4) {
      CString head(std::u16string_view(hide).substr(0, 4));
      if (head.CompareNoCase(u"true") == 0) return false;
    }
  }
  // A region's key comes from its address, so it holds as long as the run stays in place: the
  // address is shifted by 3, cut to 30 bits and given the template bit, and 0x1000 becomes
  // 0x40000200. Other runs take the number in OUTLINEID, which lets several runs share one
  // outline.
  if (region) {
    *key = static_cast<int>((reinterpret_cast<uintptr_t>(run) >> 3) & 0x3FFFFFFF) | kTemplateOutlineKeyBit;
    *tabHeight = run->tag == TAG_QVTINSTANCE_REPEATENTRY ? 0 : GetTabHeight();
  } else {
    *key = _wtoi(AttrText(run, ATTR_OUTLINEID));
    *tabHeight = GetTabHeight();
  }
  *kind = HoldsBlock(run) ? kOutlineBlock : kOutlineInline;
  return true;
}

COLORREF LightenOutlineColour(COLORREF colour) {
  // Keeps three tenths of the channel and adds seven tenths of 255, so results run from 178 to
  // 255. The default (255, 153, 0) becomes (255, 224, 178).
  const auto lighten = [](int channel) { return (3 * channel + 1785) / 10; };
  return RGB(lighten(GetRValue(colour)), lighten(GetGValue(colour)), lighten(GetBValue(colour)));
}

COLORREF OutlineTextColour(COLORREF colour) {
  // The top byte is masked off so that only the three channels are compared. A lightened colour
  // has no channel below 178 and so gets black text.
  const COLORREF rgb = colour & 0xFFFFFF;
  return rgb == RGB(0, 0, 0) || rgb == RGB(128, 128, 128) ? RGB(255, 255, 255) : RGB(0, 0, 0);
}

CString ConditionLabel(const CString& condition) {
  const std::u16string_view text = condition.View();
  constexpr std::u16string_view kPrefix = u"_document[";
  // The prefix has 10 characters, and two quotes, one character and the bracket make 14 the
  // shortest match. An empty name gives 13 and is returned unchanged.
  if (text.size() > kPrefix.size() + 3 && text.starts_with(kPrefix) && text.back() == u']') {
    const char16_t quote = text[kPrefix.size()];
    // Starts after the opening quote and drops the closing bracket: _document['ab'] leaves ab
    // followed by its quote, which the return below cuts off.
    const std::u16string_view inner = text.substr(kPrefix.size() + 1, text.size() - kPrefix.size() - 2);
    // A second quote of the same kind inside means more than one name.
    // _document['a']==_document['b'] also starts and ends as expected, but is shown whole.
    if ((quote == u'\'' || quote == u'"') && inner.size() >= 2 && inner.back() == quote &&
        inner.substr(0, inner.size() - 1).find(quote) == std::u16string_view::npos)
      return CString(inner.substr(0, inner.size() - 1));
  }
  return condition;
}

// General values are set first and the switch then overrides them by tag. Data-list tags have no
// case there, so they keep the default grey and their tag name as label.
void GetOutlineLabelAndColors(Run* run, const OutlineColours& colours, TabbedOutline* outline) {
  CString name = AttrText(run, ATTR_NAME);
  if (run->tag == TAG_QV_EDITABLE) name = Unescaped(name);
  outline->label = name.IsEmpty() ? CString(LookupNumberedString(kTemplateLabelTextId)) : name;
  outline->colour = colours.templateRegion;
  if (IsDataListRun(run)) {
    outline->colour = kDefaultOutlineColour;
    outline->label = CString(TagIdToWriteName(run->tag));
  }
  const auto lightened = [&](const char16_t* key) {
    outline->colour = LightenOutlineColour(outline->colour);
    outline->label = Localized(key);
  };
  switch (run->tag) {
    case TAG_QVTEMPLATE_IF:
    case TAG_QVTEMPLATE_IFCLAUSE: {
      lightened(run->tag == TAG_QVTEMPLATE_IF ? u"tabbedOutline/if" : u"tabbedOutline/ifClause");
      const CString condition = AttrText(run, ATTR_COND);
      // The presence of the attribute is tested, not its text, so an empty condition still adds
      // the space.
      if (run->GetAttribute(ATTR_COND, nullptr, false)) outline->label += u" " + ConditionLabel(condition);
      break;
    }
    case TAG_QVTEMPLATE_MULTIPLEIF: lightened(u"tabbedOutline/multipleIf"); break;
    case TAG_QVTEMPLATE_PASSTHROUGHIF: lightened(u"tabbedOutline/passthroughIf"); break;
    case TAG_QVTEMPLATE_PASSTHROUGHIFCLAUSE: lightened(u"tabbedOutline/passthroughIfClause"); break;
    case TAG_QVTEMPLATE_PASSTHROUGHMULTIPLEIF: lightened(u"tabbedOutline/passthroughMultipleIf"); break;
    case TAG_QVTEMPLATE_PASSTHROUGHREPEAT: lightened(u"tabbedOutline/passthroughRepeat"); break;
    case TAG_QVTEMPLATE_REPEAT:
    case TAG_QVTINSTANCE_REPEAT:
      outline->colour = LightenOutlineColour(outline->colour);
      // Formats the name itself and not the label, so a repeat without a name does not show the
      // general template label.
      FormatLocalizedString(outline->label, u"tabbedOutline/repeat", name);
      break;
    case TAG_QVTINSTANCE_EDITABLE: {
      // The mark that PassthroughEditableMaintainer sets. A region with "0" or no mark keeps the
      // template colour.
      const char16_t* mark = run->internalAttrs.GetValue(ATTR_EDITABLE_NONPASSTHROUGH, u"");
      if (mark && std::u16string_view(mark) == u"1") outline->colour = colours.markupRegion;
      break;
    }
    case TAG_QVTINSTANCE_REPEATENTRY:
      outline->colour = LightenOutlineColour(outline->colour);
      outline->label.Empty();
      break;
    default: break;
  }
  // Comes after the switch because it depends on the final colour.
  outline->textColour = OutlineTextColour(outline->colour);
  outline->lineWidth = 1;
}

bool TabbedOutline::InitFromRun(Run* from, Run* owner, const OutlineColours& colours) {
  int kind = 0;
  int tabHeight = 0;
  if (!IsOutlinedRun(from, &kind, &key, &tabHeight)) return false;
  ownerRun = owner;
  // Only template regions and data lists set the run member. An outline from an OUTLINE attribute
  // leaves it null and keeps the default colours.
  if (IsTemplateRegionRun(from) || IsDataListRun(from)) {
    GetOutlineLabelAndColors(from, colours, this);
    run = from;
  } else {
    const CString outlineText = AttrText(from, ATTR_OUTLINE);
    label = outlineText.IsEmpty() ? outlineText : Unescaped(outlineText);
  }
  const bool ownerCarriesAttributes =
      owner && (owner->kind == RUN_EMPTY_TAG || owner->kind == RUN_VERBATIM || owner->kind == RUN_ELEMENT);
  if (owner && (run || ownerCarriesAttributes) && owner->GetAttribute(ATTR_SHOWEDITBUTTON_MIXED, nullptr, false)) {
    const CString show = AttrText(owner, ATTR_SHOWEDITBUTTON_MIXED);
    // "false" gives the preview text, other non-empty values the edit text, and an empty value
    // leaves the mode text as it is.
    if (show == u"false")
      modeText = Localized(u"inPlaceEditing/PreviewModeStr");
    else if (!show.IsEmpty())
      modeText = Localized(u"inPlaceEditing/EditModeStr");
  }
  return true;
}

void TabbedOutline::AddRect(const AnnotatedRect& n) {
  if (!rects.empty()) {
    AnnotatedRect& last = rects.back();
    // Rectangles of different tables or groups stay apart even when their edges touch.
    const bool sameGroup = last.table == n.table && last.groupA == n.groupA && last.groupB == n.groupB;
    if (sameGroup && last.top == n.top && last.bottom == n.bottom && n.left == last.right && n.right >= last.right) {
      last.right = n.right;
      // The extended line may now be as wide as the rectangle above. With (0,0,100,10) and
      // (0,10,40,20) stored, adding (40,10,100,20) first widens the second to 100, then folds it
      // into the first as (0,0,100,20). The bottom is copied before pop_back removes its source.
      if (rects.size() >= 2) {
        AnnotatedRect& above = rects[rects.size() - 2];
        if (above.table == last.table && above.groupA == last.groupA && above.groupB == last.groupB &&
            above.left == last.left && above.right == last.right && above.bottom == last.top &&
            last.bottom >= above.bottom) {
          above.bottom = last.bottom;
          rects.pop_back();
        }
      }
      return;
    }
    if (sameGroup && last.left == n.left && last.right == n.right && n.top == last.bottom && n.bottom >= last.bottom) {
      last.bottom = n.bottom;
      return;
    }
  }
  rects.push_back(n);
}

void TabbedOutline::AddItemRun(Run* itemRun, int offset) {
  // Only the last recorded run is compared, so a run that comes back after another is recorded
  // again. Both lists grow together, and an index means the same run in each.
  if (!itemRun || (!itemRuns.empty() && itemRuns.back() == itemRun)) return;
  itemRuns.push_back(itemRun);
  itemOffsets.push_back(offset);
}

RECT TabbedOutline::GetRect(int index) const {
  // The test for no rectangles also keeps the index below from becoming -1.
  if (index < 0 || rects.empty()) return RECT{0, 0, 0, 0};
  const AnnotatedRect& r = rects[static_cast<size_t>(std::min(index, RectCount() - 1))];
  return RECT{r.left, r.top, r.right, r.bottom};
}

bool TabbedOutline::ShouldDraw(int renderFlags) const {
  if (renderFlags == 0 || rects.empty()) return false;
  // The key's template bit decides, so data lists need the template flag too, while OUTLINE
  // attribute outlines show with any flag set.
  if (IsTemplateRegion()) return (renderFlags & kRenderTemplateOutlines) != 0;
  return true;
}

int TabbedOutlineAggregator::FindByKey(int key) const {
  for (int i = 0; i < Count(); ++i)
    if (outlines_[static_cast<size_t>(i)].key == key) return i;
  return -1;
}

int TabbedOutlineAggregator::AddOutlineForRun(Run* run) {
  TabbedOutline outline;
  // The outline is built before the lookup because its key comes from the run. When the key is
  // already there the new one is dropped, and the first run's label and colours stay.
  if (!outline.InitFromRun(run, run, colours_)) return -1;
  const int found = FindByKey(outline.key);
  if (found >= 0) return found;
  outlines_.push_back(std::move(outline));
  return Count() - 1;
}

// The key should be the one IsOutlinedRun gives for the region, since a new outline takes its key
// from the run and not from this argument.
void TabbedOutlineAggregator::AddItemRunForKey(Run* region, int key, Run* itemRun, int offset) {
  int index = FindByKey(key);
  if (index < 0) index = AddOutlineForRun(region);
  if (index >= 0) outlines_[static_cast<size_t>(index)].AddItemRun(itemRun, offset);
}

void TabbedOutlineAggregator::AddRectForKey(Run* run, const RECT& r, int key, ViewItemTable* table, uint16_t groupA,
                                            uint16_t groupB) {
  int index = FindByKey(key);
  if (index < 0) index = AddOutlineForRun(run);
  // The run gets no outline, so its rectangle is dropped.
  if (index < 0) return;
  TabbedOutline::AnnotatedRect annotated{r.left, r.top, r.right, r.bottom, table, groupA, groupB};
  outlines_[static_cast<size_t>(index)].AddRect(annotated);
}

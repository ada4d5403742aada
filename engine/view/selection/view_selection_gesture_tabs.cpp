// A press on the name tab of an outlined region: a template's editable
// region selects its content (a caret inside when it is empty), a
// repeating region's buttons run its entry commands, an element marked
// select="none" takes the press without selecting, and an outlined
// element is selected whole.
#include "engine/document/core/corvel_doc.h"
#include "engine/layout/items/view_item.h"
#include "engine/layout/lines/view_block.h"
#include "engine/layout/lines/view_block_list.h"
#include "engine/layout/objects/layout_images.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "engine/tables/cells/table_state.h"
#include "engine/tables/decorators/table_decoration_host.h"
#include "engine/tables/items/view_item_table.h"
#include "engine/tables/outlines/block_tabbed_outlines.h"
#include "engine/tables/outlines/tabbed_outline.h"
#include "engine/view/selection/point_location.h"
#include "engine/view/selection/view_gesture_services.h"
#include "engine/view/selection/view_selection_gesture_steps.h"
#include "engine/view/selection/view_selection_gestures.h"
#include "engine/view/view/corvel_view.h"

namespace {

// An OUTLINEID as a decimal number: leading blanks and a sign, then digits;
// -1 when none follow.
int OutlineIdValue(const char16_t* text) {
  // Text after the digits is ignored, so " +12px" gives 12. A result of -1 can mean either no
  // digits or the text "-1"; a lone sign counts as no digits.
  const char16_t* at = text;
  while (*at == u' ' || *at == u'\t') ++at;
  const bool negative = *at == u'-';
  if (*at == u'-' || *at == u'+') ++at;
  if (*at < u'0' || *at > u'9') return -1;
  long long value = 0;
  for (; *at >= u'0' && *at <= u'9' && value < 0x7FFFFFFF; ++at) value = value * 10 + (*at - u'0');
  return static_cast<int>(negative ? -value : value);
}

}  // namespace

namespace gesture_steps {

// Asks the blocks in list order and takes the first tab hit. Fills out only on a hit; on false it
// is left as it came.
bool FindOutlineTab(CorvelView* view, POINT point, OutlineTabHit* out) {
  ViewBlockList* list = view->GetBlockList();
  if (!list) return false;
  const int reach = GetTabHeight();
  for (int i = 0; i < list->BlockCount(); ++i) {
    ViewBlock* block = list->Block(i);
    const int top = block->AbsolutePos().y;
    // A tab can stand above its block, so the range tested starts one tab height higher: with top
    // 100, height 50 and a tab height of 12, y from 88 to 149 passes.
    if (point.y < top - reach || point.y >= top + block->Height()) continue;
    TabbedOutlineAggregator* outlines = GetBlockOutlines(block);
    int key = 0;
    if (!outlines || !outlines->HitTestTabs(point, &key, 1)) continue;
    const int index = outlines->FindByKey(key);
    if (index < 0) continue;
    const TabbedOutline& tab = outlines->At(index);
    out->point = point;
    out->list = list;
    out->blockIndex = i;
    // A template region has no outline id of its own to look for and carries 0; for other outlines
    // the key is what SelectOutlineRegion matches against OUTLINEID.
    out->outlineId = tab.IsTemplateRegion() ? 0 : key;
    out->run = tab.run;
    out->element = tab.ownerRun;
    out->templateRegion = tab.IsTemplateRegion();
    out->tabRect = tab.GetTabRect();
    return true;
  }
  return false;
}

// Gives -1 outside the strip, whose right and bottom edges are exclusive, and for a strip under 4
// pixels wide. Multiplying before dividing keeps the quarters even: in an 80 pixel strip, offset
// 19 gives 0, 20 gives 1 and 79 gives 3.
int RepeatButtonAt(const RECT& strip, POINT point) {
  const int width = strip.right - strip.left;
  if (width < 4 || point.x < strip.left || point.x >= strip.right || point.y < strip.top || point.y >= strip.bottom)
    return -1;
  return (point.x - strip.left) * 4 / width;
}

bool SelectOutlineRegion(CorvelView* view, const OutlineTabHit& hit) {
  // The press was on the tab, so the search starts one tab height lower and just inside the tab's
  // left edge, where the outlined content is expected.
  const POINT moved{hit.tabRect.left + 2, hit.point.y + GetTabHeight()};
  ViewItemCursor cursor;
  cursor.Set(hit.list, 0, 0);
  LocateInBlockList(view, moved, &cursor);
  // An outlined stretch of a table's rows or cells is the table's to find.
  ViewItem* located = cursor.GetItem();
  auto* table = IsEditableOfType(located, kItemTable) && located->ContainsPoint(moved.x, moved.y)
                    ? static_cast<ViewItemTable*>(located)
                    : nullptr;
  Run* first = nullptr;
  Run* last = nullptr;
  // From here on a non-null table means that it found a stretch of outlined runs.
  if (table && !table->FindOutlineRunRange(moved, &first, &last)) table = nullptr;
  Run* from = first;
  if (!from) {
    DescendIntoTable(view, moved, &cursor);
    ViewItem* item = cursor.GetItem();
    from = item && item->run ? item->run : hit.run;
  }
  if (!from) return false;
  Run* element = nullptr;
  // Climbs from the run found to the nearest ancestor carrying the wanted id; untagged runs are
  // passed over.
  for (Run* at = from; at && !element; at = at->GetParent()) {
    const char16_t* id = at->IsTagged() ? at->GetAttribute(ATTR_OUTLINEID, nullptr, false) : nullptr;
    if (id && OutlineIdValue(id) == hit.outlineId) element = at;
  }
  if (!element) element = hit.run ? hit.run : from;
  // The whole stretch is taken only when the matched element is the one that starts it; otherwise
  // that element alone is selected.
  if (!table || element != first) return SelectRuns(view, element, element, false);
  if (!SelectRuns(view, first, last, false)) return false;
  // The rows or cells of the stretch become the table's cell selection.
  if (TableState* state = table->GetTableState()) {
    state->SelectCellsInRunRange(RunRange(RunPos{first, kOffsetBefore}, RunPos{last, kOffsetAfter}, 2), 1);
    if (TableDecorationHost* decorations = view->TableDecorations()) decorations->DrawTableSelection(state);
  }
  return true;
}

namespace {

// The button strip of a repeating region's tab, where its picture shows.
RECT RepeatStrip(const RECT& tab) {
  // The size is copied out before the image is released; without an image the strip is computed
  // from a zero size.
  CorvelURLObject* image = GetRepeatButtonsImage();
  const SIZE size = image ? image->GetSize() : SIZE{0, 0};
  ReleaseImage(image);
  return GetRepeatButtonsRect(tab, size);
}

}  // namespace

// True means the press is used up, even if nothing was selected. A press that is not interactive
// goes straight to selecting, past the buttons and the select attribute.
bool PressOnOutlineTab(CorvelView* view, POINT point, bool interactive) {
  OutlineTabHit hit;
  if (!FindOutlineTab(view, point, &hit)) return false;
  if (!interactive) return SelectOutlineRegion(view, hit);
  Run* region = hit.run;
  CorvelDoc* doc = view->GetCorvelDocument();
  if (hit.templateRegion && region) {
    if (doc && doc->IsEditableRegionRun(region)) {
      Run* first = region->GetFirstChild();
      if (first) return SelectRuns(view, first, region->GetLastChild(), false);
      return SelectRuns(view, region, region, true);
    }
    if (region->IsTagged() && region->tag == TAG_QVTINSTANCE_REPEAT) {
      // A press beside the buttons gives -1 and falls through to selecting the whole region.
      const int button = RepeatButtonAt(RepeatStrip(hit.tabRect), point);
      if (button >= 0) {
        NestedWalkModeScope outside(0);
        GestureRunRepeatEntryButton(view, button, region);
        return true;
      }
    }
    return SelectRuns(view, region, region, false);
  }
  // The owner run is asked first and the region's run stands in for it; "None" and "NONE" count as
  // well, as case is ignored.
  Run* element = hit.element ? hit.element : region;
  const char16_t* select = element && element->IsTagged() ? element->GetAttributeByName(u"select", nullptr) : nullptr;
  if (select && CString(select).CompareNoCase(u"none") == 0) return true;
  return SelectOutlineRegion(view, hit);
}

}  // namespace gesture_steps

// Writing a layer's new place or size into the page: attributes of a markup
// layer, style properties (inline, or the rule that gives them) of a style
// layer, in the units the author used, snapped to the grid where that keeps
// the layer clear of the others; each drag is one recorded edit.
#include <algorithm>

#include "engine/css/matching/style_lookup_table.h"
#include "engine/css/rules/style_declaration.h"
#include "engine/css/rules/style_rule.h"
#include "engine/css/rules/style_set.h"
#include "engine/css/rules/style_value.h"
#include "engine/css/sheets/style_folder.h"
#include "engine/document/core/corvel_doc.h"
#include "engine/edit/styles/font_style_properties.h"
#include "engine/layout/styles/display_class.h"
#include "engine/model/history/edit_descriptor_factories.h"
#include "engine/model/history/style_tables.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "engine/view/layers/layer_length_text.h"
#include "engine/view/layers/layer_manager.h"
#include "engine/view/view/corvel_view.h"
#include "foundation/desktop/length_units.h"
#include "platform/win/input/window_input.h"

namespace {

// Turns a finished drag into page edits. MoveLayer and ResizeLayer share one path: find the
// layer's node, work out the new box in page pixels, apply the grid, convert to the origin the
// layer's own coordinates count from, then write inside one outer edit. For a style layer,
// FormatLengthInUnit makes the text and SetStyleProperty picks between the STYLE attribute and a
// sheet's rule; a markup layer gets its attributes set directly. Values taken from the node are
// read before the outer edit begins. The overlap tests read obstacles_, so it is refilled for the
// dragged layer first.
constexpr int kOpcodeMoveLayer = 50;
constexpr int kOpcodeResizeLayer = 53;
// How far a retried length steps on when its text came out unchanged.
constexpr int kLengthRetrySteps = 3;

bool LayerHasAttribute(Run* run, int attr) { return run->GetAttribute(attr, nullptr, false) != nullptr; }

// A decimal attribute's leading integer; 0 when absent.
int AttributeNumber(Run* run, int attr) {
  const char16_t* text = run->GetAttribute(attr, nullptr, false);
  if (!text) return 0;
  while (*text == u' ') ++text;
  const bool negative = *text == u'-';
  if (*text == u'-' || *text == u'+') ++text;
  long long value = 0;
  // Stops at the first character that is not a digit, so "150px" gives 150 and text without a
  // leading number gives 0. The bound on value ends the loop long before the long long could
  // overflow.
  for (; *text >= u'0' && *text <= u'9' && value < 0x7fffffff; ++text) value = value * 10 + (*text - u'0');
  return static_cast<int>(negative ? -value : value);
}

CString Decimal(int value) {
  CString text;
  text.Format(u"%d", value);
  return text;
}

// The layer's edges in the coordinates its attributes or style use.
struct LayerAxes {
  // LEFT and TOP count from the parent layer, PAGEX and PAGEY from the page. An axis with its page
  // flag set therefore skips the parent and flow conversions in MoveLayer and ResizeLayer.
  int horizontalAttr = ATTR_LEFT;
  int verticalAttr = ATTR_TOP;
  bool pageX = false;
  bool pageY = false;
};

// Each axis is chosen on its own, so a layer with PAGEX and TOP is written back through just those
// two. PAGEX wins where LEFT is present as well. Style layers (kind other than 0) keep the
// defaults.
LayerAxes AxesOf(const CVLMLayerNode* node) {
  LayerAxes axes;
  if (node->kind == 0) {
    axes.pageX = LayerHasAttribute(node->run, ATTR_PAGEX);
    axes.pageY = LayerHasAttribute(node->run, ATTR_PAGEY);
    if (axes.pageX) axes.horizontalAttr = ATTR_PAGEX;
    if (axes.pageY) axes.verticalAttr = ATTR_PAGEY;
  }
  return axes;
}

// Runs in the flow whose LEFT and TOP are offsets from where the flow put
// them rather than page positions.
bool OffsetFromFlow(const CVLMLayerNode* node) { return node->IsInlineLayer() || node->IsRelative(); }

// The offset a drag starts from when the layer is placed relative to the flow: the attribute for
// an inline layer, the specified value for a relative one. A missing value counts as 0, so moving
// such a layer by 12 writes 12.
int FlowOffset(const CVLMLayerNode* node, bool horizontal) {
  if (node->IsInlineLayer()) return AttributeNumber(node->run, horizontal ? ATTR_LEFT : ATTR_TOP);
  if (horizontal) return node->leftSpecified ? node->specifiedLeft : 0;
  return node->topSpecified ? node->specifiedTop : 0;
}

RECT MovedLayerRect(const RECT& r, int dx, int dy) {
  return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

// The folder among the page's sheets whose own sheet holds the rule.
StyleFolder* FolderHoldingRule(StyleFolder* folder, const Rule* rule, int depth) {
  // Folders nested more than 16 levels below the start are not searched. A rule down there counts
  // as not found, and SetStyleProperty then writes inline.
  if (!folder || depth > 16) return nullptr;
  // The root is not asked for the rule itself; the search goes straight on to its children.
  if (folder->GetKind() != kStyleFolderRoot && folder->HoldsRule(rule)) return folder;
  for (int i = 0; i < folder->GetChildCount(); ++i)
    if (StyleFolder* found = FolderHoldingRule(folder->GetChild(i), rule, depth + 1)) return found;
  return nullptr;
}

// The last entry of the set (the one that wins) that declares the property.
const StyleSetEntry* EntryDeclaring(const StyleSet* style, int propertyId) {
  for (int i = style->GetCount() - 1; i >= 0; --i) {
    const StyleSetEntry* entry = style->GetItem(i);
    // Entries without a rule are passed over, here and in EntryForId, so SelectorIndexIn may use
    // GetRule() on the result without a null check.
    if (entry->GetRule() && entry->GetDeclarations().FindDeclaration(propertyId)) return entry;
  }
  return nullptr;
}

// Finds the last rule whose whole selector is the run's id, ignoring case. For the id "a" both
// "#a" and "a" match, but "div #a" does not. A null or empty id finds nothing.
const StyleSetEntry* EntryForId(const StyleSet* style, const char16_t* id) {
  if (!id || !*id) return nullptr;
  const CString hashed = CString(u"#") + id;
  for (int i = style->GetCount() - 1; i >= 0; --i) {
    const StyleSetEntry* entry = style->GetItem(i);
    if (!entry->GetRule()) continue;
    CString selector;
    bool isInline = false;
    entry->GetSelectorText(selector, isInline);
    if (selector.CompareNoCase(hashed) == 0 || selector.CompareNoCase(CString(id)) == 0) return entry;
  }
  return nullptr;
}

// Position of the entry's selector within its rule, compared by pointer. SetDeclaration needs it
// because one rule can carry several selectors. Falls back to 0 when there is no list, no selector
// or no match.
int SelectorIndexIn(const StyleSetEntry& entry) {
  const SelectorList* list = entry.GetRule()->GetSelectors();
  if (!list || !entry.GetSelector()) return 0;
  for (int i = 0; i < list->GetCount(); ++i)
    if (list->GetSelector(i) == entry.GetSelector()) return i;
  return 0;
}

CString PrintedDeclarations(const DeclarationList& list) {
  CString text;
  list.Print(text);
  text.Trim();
  return text;
}

// The run's STYLE attribute with the property set.
void SetInlineProperty(Run* run, int propertyId, const CString& text) {
  std::unique_ptr<DeclarationList> style = ParseStyleDeclarations(run->GetAttribute(ATTR_STYLE, nullptr, false));
  CString written;
  // A null list, a refused property or an empty printout leaves written empty. The text is then
  // appended by hand, so a run without any STYLE still gets "left: 5px", and other declarations
  // stay in front of the new one.
  if (style && style->SetPropertyText(propertyId, text)) written = PrintedDeclarations(*style);
  if (written.IsEmpty()) {
    written = style ? PrintedDeclarations(*style) : CString();
    if (!written.IsEmpty()) written += u"; ";
    written += CString(GetCSSPropertyName(propertyId)) + u": " + text;
  }
  run->SetAttributeString(ATTR_STYLE, written, nullptr);
}

bool InlineStyleDeclares(Run* run, int propertyId) {
  const std::unique_ptr<DeclarationList> style = ParseStyleDeclarations(run->GetAttribute(ATTR_STYLE, nullptr, false));
  return style && style->FindDeclaration(propertyId);
}

RunRange SpanOf(Run* run) {
  RunRange span;
  span.SetRunSpan(run, run);
  return span;
}

// What a layer edit leaves selected: the page's selection as it was.
RunRange SelectionAfterLayerEdit(CorvelDoc* doc, Run* run) {
  RunRange selection;
  doc->GetSelection(&selection);
  // A selection whose type is 0 cannot be restored, so the layer's own run is selected instead.
  return selection.type ? selection : SpanOf(run);
}

// Opens one recorded edit over the run; false when the document refuses.
bool BeginLayerEdit(CorvelDoc* doc, Run* run, const EditDescriptor& descriptor) {
  // Each success must be matched by one EndEdit on the document. On false nothing was opened, and
  // the callers return without calling it.
  return SUCCEEDED(doc->BeginEdit(SpanOf(run), descriptor));
}

}  // namespace

// Writes pixels as text in the unit the property has now, or in px when it has no value. Returns 1
// if the property had a value and 0 if not; MoveLayer uses this to decide whether an unmoved axis
// is written.
int CorvelViewLayerManager::FormatLengthInUnit(CorvelDoc* doc, Run* run, int propertyId, int pixels, CString* out,
                                               int direction) const {
  CString written;
  bool present = false;
  if (doc && run) {
    const SmartPointer<StyleSet> style =
        doc->GetStyleLookupTable().GetComputedStyle(run, kStyleInherit | kStyleOwnRules);
    present = style.Get() && style->GetPropertyText(propertyId, written);
  }
  const char16_t* unit = present ? WrittenLengthUnit(written.View()) : u"px";
  double horizontal = 96, vertical = 96;
  GetScreenResolution(horizontal, vertical);
  // Horizontal and vertical resolution can differ, so LEFT and WIDTH are converted with one and
  // TOP and HEIGHT with the other.
  const double perInch = propertyId == STYLE_PROP_LEFT || propertyId == STYLE_PROP_WIDTH ? horizontal : vertical;
  *out = FormatPixelsInUnit(pixels, unit, perInch);
  // A move too small for three decimals of the unit still has to show.
  const int step = direction > 0 ? 1 : -1;
  // Steps on pixel by pixel in the direction of the drag until the text differs from the old one.
  // With "30px" written, 30 pixels asked for and a positive direction, the first retry gives
  // "31px". A direction of 0 means no move, so equal text is kept.
  for (int k = 1; present && direction != 0 && *out == written && k <= kLengthRetrySteps; ++k)
    *out = FormatPixelsInUnit(pixels + step * k, unit, perInch);
  return present ? 1 : 0;
}

// Opens its own edit, which nests inside the one MoveLayer or ResizeLayer has open. Returns 0 only
// when a rule was changed and its sheet written back into the document; an inline write returns 1
// too, so 1 does not mean that nothing changed.
int CorvelViewLayerManager::SetStyleProperty(CorvelDoc* doc, Run* run, int propertyId, const CString& text, bool record,
                                             bool notify) {
  if (!doc || !run) return 1;
  const EditDescriptor descriptor = record ? MakeSetLayerPropertyDescriptor(propertyId, text) : EditDescriptor();
  if (!BeginLayerEdit(doc, run, descriptor)) return 1;
  const RunRange span = SpanOf(run);
  int result = 1;
  // A property already declared in the STYLE attribute is changed there, and no rule is looked up.
  bool inlineWrite = InlineStyleDeclares(run, propertyId);
  if (!inlineWrite) {
    std::shared_ptr<StyleFolder> root;
    try {
      root = doc->GetStyleLookupTable().GetStyleFolder(true);
    } catch (const StyleFolder::Exception&) {
      // Without a root no folder can be found for a rule, which leads to the inline write below.
      root.reset();
    }
    // Holds the set that entry points into, so it has to stay alive until the rule has been
    // changed.
    const SmartPointer<StyleSet> style = doc->GetStyleLookupTable().GetComputedStyle(run, kStyleOwnRules);
    const StyleSetEntry* entry = nullptr;
    if (style.Get()) {
      // Prefers the rule that already gives the property, then the one that sets POSITION, then
      // the one for the run's id. This keeps a layer's placement together: a rule with position
      // and top but no left also receives the new left.
      entry = EntryDeclaring(style.Get(), propertyId);
      if (!entry) entry = EntryDeclaring(style.Get(), STYLE_PROP_POSITION);
      if (!entry) entry = EntryForId(style.Get(), run->GetAttribute(ATTR_ID, nullptr, false));
    }
    // A rule that belongs to none of the page's sheets cannot be edited here, so the property goes
    // inline instead.
    StyleFolder* folder = entry ? FolderHoldingRule(root.get(), entry->GetRule(), 0) : nullptr;
    inlineWrite = !folder;
    if (folder) {
      Rule* rule = const_cast<Rule*>(entry->GetRule());
      // The rule in memory changes first; the document's text follows only for an embedded sheet
      // outside a locked region. In the other cases the result stays 1 and no inline copy is made.
      if (folder->SetDeclaration(rule, SelectorIndexIn(*entry), propertyId, text) && folder->IsEmbedded() &&
          !folder->IsInLockedRegion()) {
        try {
          folder->WriteBackToDocument(kStyleEditWriteStyles);
          result = 0;
        } catch (const StyleFolder::Exception&) {
          // The page's own model still holds the change.
        }
      }
      // Needed even when nothing was written back, since the rule in memory may differ now.
      // MoveLayer computes the style again for TOP right after writing LEFT.
      doc->GetStyleLookupTable().InvalidateStyles();
      if (notify) doc->MarkRangeChanged(span);
    }
  }
  if (inlineWrite) {
    doc->BeginRangeEdit(span);
    SetInlineProperty(run, propertyId, text);
    doc->CommitRangeEdit(SelectionAfterLayerEdit(doc, run), 1, 0);
  }
  doc->EndEdit();
  return result;
}

// The three points matter only through their differences: newPoint less oldPoint is the move to
// carry out, and requested is where the drag would have ended before overlaps limited it.
void CorvelViewLayerManager::MoveLayer(Run* run, POINT oldPoint, POINT newPoint, POINT requested) {
  CVLMLayerNode* node = FindNodeOrRebuild(run);
  CorvelDoc* doc = view_->GetCorvelDocument();
  if (!node || !doc) return;
  const LayerAxes axes = AxesOf(node);
  const int dx = newPoint.x - oldPoint.x;
  const int dy = newPoint.y - oldPoint.y;
  // The page position first: the grid lies over the page.
  const POINT page{node->x + dx, node->y + dy};
  POINT snap{0, 0};
  if (view_->SnapsToGrid()) {
    const POINT snapped = view_->SnapToGrid(page);
    // Kept as a correction to the move: a page x of 103 that snaps to 100 gives -3. The same
    // correction can then be added to page and flow coordinates alike.
    snap = POINT{snapped.x - page.x, snapped.y - page.y};
    if (view_->PreventsOverlaps() && (snap.x || snap.y)) {
      BuildLayerObstacles(node);
      const RECT moved = MovedLayerRect(node->GetRect(), dx, dy);
      // An axis that overlap prevention has already adjusted must not be snapped, or the layer
      // could leave the place found for it. Only the other axis may snap then. If both were
      // adjusted, or the snapped box would overlap, the move stands unsnapped.
      const bool resolvedX = newPoint.x != requested.x;
      const bool resolvedY = newPoint.y != requested.y;
      if (!resolvedX && !resolvedY && !Overlaps(MovedLayerRect(moved, snap.x, snap.y), true)) {
        // Both snapped coordinates hold.
      } else if (resolvedX && !resolvedY && !Overlaps(MovedLayerRect(moved, 0, snap.y), true)) {
        snap.x = 0;
      } else if (resolvedY && !resolvedX && !Overlaps(MovedLayerRect(moved, snap.x, 0), true)) {
        snap.y = 0;
      } else {
        snap = POINT{0, 0};
      }
    }
  }
  int x = page.x + snap.x;
  int y = page.y + snap.y;
  if (node->parent) {
    // A parent at 100 and a page x of 155 give LEFT 55, while PAGEX stays 155.
    if (!axes.pageX) x -= node->parent->x;
    if (!axes.pageY) y -= node->parent->y;
  }
  const bool styleLayer = node->kind != 0;
  if (OffsetFromFlow(node) && (styleLayer || node->IsInlineLayer())) {
    // The page position is of no use here, because LEFT counts from where the flow put the layer.
    // The move and the snap are added to the old offset instead.
    if (!axes.pageX) x = FlowOffset(node, true) + dx + snap.x;
    if (!axes.pageY) y = FlowOffset(node, false) + dy + snap.y;
  } else if (styleLayer && IsAbsoluteLayer(run)) {
    // CSS places the margin edge, while the node's position lies inside the margin. A page x of 60
    // with a left margin of 10 is written as 50.
    x -= node->margins.left;
    y -= node->margins.top;
  }
  // The snap counts as well, so an axis the pointer never moved along can still change.
  const bool xChanged = dx + snap.x != 0;
  const bool yChanged = dy + snap.y != 0;
  // The edit drops the node: what it says is read now.
  const bool leftGiven = node->leftSpecified;
  const bool topGiven = node->topSpecified;

  EditDescriptor descriptor(kOpcodeMoveLayer);
  // Records the distance asked for, not the one reached after overlaps and grid.
  descriptor.FormatScript(2, {EditScriptArg(requested.x - oldPoint.x), EditScriptArg(requested.y - oldPoint.y)});
  if (!BeginLayerEdit(doc, run, descriptor)) return;
  if (styleLayer) {
    CString left, top;
    const int hasLeft = FormatLengthInUnit(doc, run, STYLE_PROP_LEFT, x, &left, dx + snap.x);
    // An axis without a value stays without one unless it moved, so a vertical drag does not add
    // LEFT to a layer that had none.
    if (hasLeft || xChanged) SetStyleProperty(doc, run, STYLE_PROP_LEFT, left, true, true);
    // The vertical write follows even when a rule took the horizontal one:
    // skipping it would lose the vertical part of the move.
    const int hasTop = FormatLengthInUnit(doc, run, STYLE_PROP_TOP, y, &top, dy + snap.y);
    if (hasTop || yChanged) SetStyleProperty(doc, run, STYLE_PROP_TOP, top, true, true);
  } else {
    const RunRange span = SpanOf(run);
    doc->BeginRangeEdit(span);
    if (leftGiven || xChanged) run->SetAttributeString(axes.horizontalAttr, Decimal(x), nullptr);
    if (topGiven || yChanged) run->SetAttributeString(axes.verticalAttr, Decimal(y), nullptr);
    doc->CommitRangeEdit(SelectionAfterLayerEdit(doc, run), 1, 0);
  }
  doc->EndEdit();
  // Runs after EndEdit, once the move is complete, and only when the document has a table
  // attached.
  if (doc->GetAttachedTable()) doc->RunTranslators(TRUE, FALSE, false);
}

// Each delta counts outwards: 40 in deltas.left puts the left edge 40 pixels further left, and a
// negative one shrinks the box. The requested deltas are only compared with the final ones to
// choose what the grid may adjust.
void CorvelViewLayerManager::ResizeLayer(Run* run, const RECT& deltas, const RECT& requested) {
  CVLMLayerNode* node = FindNodeOrRebuild(run);
  CorvelDoc* doc = view_->GetCorvelDocument();
  if (!node || !doc) return;
  const LayerAxes axes = AxesOf(node);
  RECT r = node->GetRect();
  const bool ctrl = (::GetKeyState(VK_CONTROL) & 0x8000) != 0;
  // Content can make a layer larger than its specified size. The specified width is the start when
  // Ctrl is down or the side deltas are equal, as when both are 0; otherwise a height-only drag
  // would store the drawn width. The height below works the same way.
  if (node->widthSpecified && node->contentWidth < r.right - r.left && (ctrl || deltas.left == deltas.right))
    r.right = r.left + node->contentWidth;
  if (node->heightSpecified && node->contentHeight < r.bottom - r.top && (ctrl || deltas.top == deltas.bottom))
    r.bottom = r.top + node->contentHeight;
  RECT edges{r.left - deltas.left, r.top - deltas.top, 0, 0};
  // Keeps the width from going negative: edges at 100 and 150 with a right delta of -80 end at 100
  // and 100, not at 70.
  edges.right = std::max(r.right + deltas.right, edges.left);
  edges.bottom = std::max(r.bottom + deltas.bottom, edges.top);

  if (view_->SnapsToGrid()) {
    const POINT topLeft = view_->SnapToGrid(POINT{edges.left, edges.top});
    const POINT bottomRight = view_->SnapToGrid(POINT{edges.right, edges.bottom});
    RECT snapped = edges;
    // Only an edge that was dragged may snap; the others stay put even when they lie off the grid.
    if (deltas.left) snapped.left = topLeft.x;
    if (deltas.top) snapped.top = topLeft.y;
    if (deltas.right) snapped.right = std::max(bottomRight.x, snapped.left);
    if (deltas.bottom) snapped.bottom = std::max(bottomRight.y, snapped.top);
    if (view_->PreventsOverlaps()) {
      BuildLayerObstacles(node);
      const bool asRequested = deltas.left == requested.left && deltas.top == requested.top &&
                               deltas.right == requested.right && deltas.bottom == requested.bottom;
      const bool horizontalOnly = !asRequested && deltas.top == requested.top && deltas.bottom == requested.bottom;
      const bool verticalOnly = !asRequested && deltas.left == requested.left && deltas.right == requested.right;
      const RECT horizontal{snapped.left, edges.top, snapped.right, edges.bottom};
      const RECT vertical{edges.left, snapped.top, edges.right, snapped.bottom};
      if (asRequested && !Overlaps(snapped, true))
        edges = snapped;
      else if (horizontalOnly && !Overlaps(horizontal, true))
        edges = horizontal;
      else if (verticalOnly && !Overlaps(vertical, true))
        edges = vertical;
    } else {
      edges = snapped;
    }
  }
  int left = edges.left, top = edges.top;
  const int width = edges.right - edges.left;
  const int height = edges.bottom - edges.top;
  if (node->parent) {
    if (!axes.pageX) left -= node->parent->x;
    if (!axes.pageY) top -= node->parent->y;
  }
  const bool styleLayer = node->kind != 0;
  if (OffsetFromFlow(node) && (styleLayer || node->IsInlineLayer())) {
    if (!axes.pageX && deltas.left) left = FlowOffset(node, true) - deltas.left;
    if (!axes.pageY && deltas.top) top = FlowOffset(node, false) - deltas.top;
  } else if (styleLayer && IsAbsoluteLayer(run)) {
    // As in MoveLayer, CSS offsets count to the margin edge.
    left -= node->margins.left;
    top -= node->margins.top;
  }

  // The edit drops the node: its edges are read now. Quirks pages size
  // the border box, standard ones the content box.
  const bool borderBox = doc->IsQuirksMode();
  // A box 140 wide with edges of 5 on each side is stored as 130 on a standard page and as 140 on
  // a quirks page.
  const int contentWidth = width - (borderBox ? 0 : node->HorizontalEdgesLeft() + node->HorizontalEdgesRight());
  const int contentHeight = height - (borderBox ? 0 : node->VerticalEdges());
  EditDescriptor descriptor(kOpcodeResizeLayer);
  // Left and top are negated, so the script holds edge movements in page direction: 40 pixels of
  // growth to the left is recorded as -40.
  descriptor.FormatScript(
      4, {EditScriptArg(static_cast<int>(-deltas.left)), EditScriptArg(static_cast<int>(-deltas.top)),
          EditScriptArg(static_cast<int>(deltas.right)), EditScriptArg(static_cast<int>(deltas.bottom))});
  if (!BeginLayerEdit(doc, run, descriptor)) return;
  if (styleLayer) {
    CString text;
    // Only properties the drag affects are written. Dragging the left or top edge changes both the
    // offset and the size, so that the opposite edge stays in place.
    if (deltas.left) {
      FormatLengthInUnit(doc, run, STYLE_PROP_LEFT, left, &text, -static_cast<int>(deltas.left));
      SetStyleProperty(doc, run, STYLE_PROP_LEFT, text, true, true);
    }
    if (deltas.top) {
      FormatLengthInUnit(doc, run, STYLE_PROP_TOP, top, &text, -static_cast<int>(deltas.top));
      SetStyleProperty(doc, run, STYLE_PROP_TOP, text, true, true);
    }
    if (deltas.left || deltas.right) {
      FormatLengthInUnit(doc, run, STYLE_PROP_WIDTH, contentWidth, &text, deltas.right);
      SetStyleProperty(doc, run, STYLE_PROP_WIDTH, text, true, true);
    }
    if (deltas.top || deltas.bottom) {
      FormatLengthInUnit(doc, run, STYLE_PROP_HEIGHT, contentHeight, &text, deltas.bottom);
      SetStyleProperty(doc, run, STYLE_PROP_HEIGHT, text, true, true);
    }
  } else {
    const RunRange span = SpanOf(run);
    doc->BeginRangeEdit(span);
    if (deltas.left) run->SetAttributeString(axes.horizontalAttr, Decimal(left), nullptr);
    if (deltas.top) run->SetAttributeString(axes.verticalAttr, Decimal(top), nullptr);
    // Both sizes are written whichever handle was dragged, which is why an untouched axis has to
    // start from its specified size above.
    run->SetAttributeString(ATTR_WIDTH, Decimal(width), nullptr);
    run->SetAttributeString(ATTR_HEIGHT, Decimal(height), nullptr);
    doc->CommitRangeEdit(SelectionAfterLayerEdit(doc, run), 1, 0);
  }
  doc->EndEdit();
}

/*
 * Gives markup without a rendering of its own an icon in the line. RegisterIconItemClasses hands
 * the factories of both item classes to the registry, while Attach makes a widget directly for an
 * item that carries one. Layout picks the icon, sets the item's end and size and leaves a status
 * for the layout of the line; Draw then paints the icon that Layout chose. For a widget KindOf
 * makes that choice, for a server tag its specification does.
 */
#include "engine/layout/objects/view_item_icons.h"

#include "engine/layout/items/view_item_registry.h"
#include "engine/layout/lines/styled_text.h"
#include "engine/layout/lines/view_block_list.h"
#include "engine/layout/objects/layout_images.h"
#include "engine/layout/styles/display_class.h"
#include "engine/layout/styles/view_style_resolver.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/names/tag_registry.h"
#include "engine/model/tag_rules/third_party_tag_lookup.h"
#include "foundation/drawing/dc32.h"

namespace {

// A missing run, a missing attribute and any value but true, case ignored, all mean that the
// outline is shown.
bool HidesOutline(const Run* run) {
  const char16_t* v = run ? run->internalAttrs.GetValue(ATTR_HIDE_OUTLINE, nullptr) : nullptr;
  return v && CString(v).CompareNoCase(u"true") == 0;
}

void SelectStyleAt(CDC32* dc, ViewStyleResolver* resolver, const RunPos& at) {
  ViewTextStyle style;
  if (dc && resolver && resolver->GetTextStyleAt(at, &style)) SelectStyle(dc, style);
}

}  // namespace

void RegisterIconItemClasses() {
  ViewItemRegistry::Instance().Register(kItemWidget, &ViewItemWidget::Make);
  ViewItemRegistry::Instance().Register(kItemThirdParty, &ViewItemThirdParty::Make);
}

bool ViewItemWidget::Carried(int itemType) {
  switch (itemType) {
    case kItemLivePlugin:
    case kItemLivePluginAlt:
    case kItemApplet:
    case kItemDatagrid:
    case kItemLivePluginEmbed:
    case kItemFloatBox:
    case kItemGraphic:
    case kItemTable: return true;
    default: return false;
  }
}

// A widget from 10 to 60 takes x from 15 to 64. One without width starts at its left edge instead,
// as the band would otherwise be empty: at 10 it takes 10 to 14.
bool ViewItemWidget::ZoneTakes(ViewItem* widget, int x) {
  if (!widget) return false;
  RECT w;
  widget->GetAbsoluteRect(&w);
  const int from = w.left + 5 < w.right + 5 ? w.left + 5 : w.left;
  return x >= from && x < w.right + 5;
}

// A widget already there is kept, so a repeated call makes no second one.
void ViewItemWidget::Attach(ViewItem* to, CorvelLayerPos* parent, POINT offset, ViewItemBox* box, int index) {
  if (to->widget) return;
  to->widget = new ViewItemWidget(parent, offset, box, index, to);
}

// Writes kind only for markup it knows, so the caller must set it beforehand; picture gets a
// default here. A display of none wins over the tag, and without a resolver that test is left out.
void ViewItemWidget::KindOf(Run* run, ViewStyleResolver* resolver, int* kind, int* picture) {
  *picture = 6261;
  if (run->IsTagged() && resolver && resolver->GetDisplayClass(run) == kDisplayNone) {
    *kind = 8;
    *picture = 6263;
    return;
  }
  const int tag = MapThirdPartyTag(run->tag);
  if (run->kind == RUN_ELEMENT) {
    switch (tag) {
      case TAG_MAP:
        *kind = 2;
        *picture = 6257;
        return;
      case TAG_QVTEMPLATE_EXPR:
        *kind = 0;
        *picture = 6207;
        return;
      case TAG_SCRIPT:
      case TAG_SERVER:
        *kind = 0;
        *picture = 6259;
        return;
      case TAG_STYLE:
        *kind = 1;
        *picture = 6260;
        return;
      default:
        *kind = 5;
        *picture = 6248;
        return;
    }
  }
  if (run->kind == RUN_DIRECTIVE) {
    *kind = 3;
    *picture = 6251;
    return;
  }
  if (run->kind == RUN_EMPTY_TAG) {
    switch (tag) {
      case TAG_BR:
        *kind = 4;
        *picture = 6256;
        return;
      case TAG_IMG:
        *kind = 5;
        *picture = 6248;
        return;
      case TAG_INPUT:
        *kind = 6;
        *picture = 6254;
        return;
      case TAG_QVTEMPLATE_EXPR:
        *kind = 0;
        *picture = 6259;
        return;
      default: return;
    }
  }
}

void ViewItemWidget::Layout(BlockLayoutContext* ctx) {
  end = RunPos{run, kOffsetAfter};
  SelectStyleAt(ctx->dc, ctx->resolver, end);
  int picture = 6261;
  KindOf(run, ctx->resolver, &kind, &picture);
  LayoutIcon(ctx, picture);
  // Set after the icon is laid out so that this status stands: the line ends behind the widget.
  if (run->kind == RUN_EMPTY_TAG && MapThirdPartyTag(run->tag) == TAG_BR) ctx->status = kLayoutAfterBreak;
}

void ViewItemWidget::Draw(CDC32* dc, ViewBlockList*, ViewStyleResolver* resolver) { DrawIcon(dc, resolver, icon); }

const char16_t* ViewItemWidget::GetContextMenu(const ContextMenuQuery&) {
  return run && run->kind == RUN_EMPTY_TAG && MapThirdPartyTag(run->tag) == TAG_INPUT ? u"TLFormFieldContext"
                                                                                      : u"TLDefaultContext";
}

void ViewItemThirdParty::Layout(BlockLayoutContext* ctx) {
  // The width of the incoming rectangle is the room left; it must be read before SetRect replaces
  // it.
  const int room = rect.right - rect.left;
  end = RunPos{run, kOffsetAfter};
  // Layout can run again on the same item, so the icon of the previous run is given back first.
  ReleaseImage(icon);
  CString folder;
  CString folder2;
  CString path;
  int w = 0;
  int h = 0;
  if (!GetTagIconSpec(run->tag, folder, folder2, path, w, h)) {
    SetRect(RECT{rect.left, rect.top, rect.left, rect.top});
    ctx->status = kLayoutFits;
    return;
  }
  iconWidth = w;
  iconHeight = h;
  if (LayoutImageSource* source = GetLayoutImageSource()) icon = source->GetTagIcon(folder, folder2, path);
  baseline = 3;
  int width = iconWidth;
  if (run->kind == RUN_EMPTY_TAG) {
    const CORVEL_TAG_ID bqElse = TagNameToId(u"bqelse", false);
    const CORVEL_TAG_ID bqElseIf = TagNameToId(u"bqelseif", false);
    const CORVEL_TAG_ID bqIf = TagNameToId(u"bqif", false);
    if (bqIf && ((bqElse && run->tag == bqElse) || (bqElseIf && run->tag == bqElseIf))) {
      for (Run* r = run->GetParent(); r; r = r->GetParent())
        if (r->kind == RUN_ELEMENT && r->tag == bqIf) {
          // The nearest enclosing bqif decides; a hidden one further out has no effect.
          if (HidesOutline(r)) width = 0;
          break;
        }
    }
  }
  // The item is 3 higher than its icon, the same 3 as the baseline: 14 becomes 17.
  SetRect(RECT{rect.left, rect.top, rect.left + width, rect.top + iconHeight + 3});
  // Without a list the mode is 3, so an icon too wide for the room does not fit. Inside a layout
  // cell, modes below 2 keep it on the line: 20 wide in a room of 10 still counts as fitting.
  const int mode = ctx->list ? ctx->list->mode : 3;
  bool breakBefore = iconWidth > room;
  if (breakBefore && mode < 2 && ctx->list && ctx->list->layoutCell) breakBefore = false;
  ctx->status = breakBefore ? kLayoutNoFit : kLayoutFits;
}

void ViewItemThirdParty::Draw(CDC32* dc, ViewBlockList*, ViewStyleResolver* resolver) {
  if (HidesOutline(run)) return;
  DrawIcon(dc, resolver, icon);
}

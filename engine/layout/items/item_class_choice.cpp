// Which item class a run makes: by positioning, floating, run kind and tag.
#include "engine/layout/boxes/nesting_limits.h"
#include "engine/layout/items/view_item.h"
#include "engine/layout/lines/line_layouter.h"
#include "engine/layout/styles/display_class.h"
#include "engine/layout/styles/layout_role.h"
#include "engine/layout/styles/view_style_resolver.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/tag_rules/third_party_tag_lookup.h"

namespace {

// Looks up the tag as the run carries it, not the mapped one the callers switch on. A tag without
// an entry is text; an empty tag of spec class 2 and an element that passes through are text too,
// before SpecShown is asked about the view's flags.
int DefaultRule(Run* run, int renderFlags) {
  const ThirdPartyTagEntry* spec = FindThirdPartyTagSpec(run->tag);
  if (!spec) return kItemText;
  if (run->kind == RUN_EMPTY_TAG && SpecClass(*spec) == 2) return kItemText;
  if (run->kind == RUN_ELEMENT && SpecPassesThrough(*spec)) return kItemText;
  return SpecShown(spec, run, renderFlags) ? kItemThirdParty : kItemText;
}

int EmptyElementType(Run* run, int tag, int renderFlags) {
  switch (tag) {
    case TAG_ASP_DATAGRID:
    case TAG_ASP_DATALIST: return kItemDatagrid;
    case TAG_BR: return (renderFlags & 0x80) ? kItemWidget : kItemText;
    // The reader closes EMBED at its start tag; it plays like the element.
    case TAG_EMBED: return kItemLivePluginEmbed;
    case TAG_HR: return kItemRule;
    case TAG_IMG: return kItemGraphic;
    case kKwObjectTag: return kItemKwObject;
    // Only a TYPE of hidden makes a widget. An INPUT with another TYPE, or with none, is a form
    // item.
    case TAG_INPUT: return AttrIs(run, ATTR_TYPE, u"hidden") ? kItemWidget : kItemForm;
    case TAG_QV_TOGGLEVISIBILITY: return kItemInvisible;
    case TAG_QVTEMPLATE_EXPR: return kItemWidget;
    default: return DefaultRule(run, renderFlags);
  }
}

// The leaving flag changes the answer only for A, ILAYER, LAYER and LI, which make their item on
// entering and count as text at their end. The other tags give the same class both times.
int ElementType(Run* run, int tag, int leaving, int renderFlags) {
  switch (tag) {
    case TAG_A:
      // Three conditions must hold together: entering, a NAME attribute and flag 0x1. An A that
      // only links, or a named one with the flag off, stays text.
      return !leaving && run->GetAttribute(ATTR_NAME, nullptr, false) && (renderFlags & 0x1) ? kItemNamedAnchor
                                                                                             : kItemText;
    case TAG_APPLET: return kItemApplet;
    case TAG_ASP_DATAGRID:
    case TAG_ASP_DATALIST: return kItemDatagrid;
    case TAG_BLOCKQUOTE:
    case TAG_BQ:
    case TAG_DD: return kItemText;
    case TAG_EMBED: return kItemLivePluginEmbed;
    case TAG_ILAYER:
    case TAG_LAYER: return leaving ? kItemText : kItemLayer;
    case TAG_LI: return leaving ? kItemText : kItemList;
    case TAG_QV_TREECONTROL:
    case TAG_SELECT:
    case TAG_TEXTAREA: return kItemForm;
    case TAG_QVTEMPLATE_EXPR:
    case TAG_SCRIPT:
    case TAG_SERVER:
    case TAG_STYLE: return kItemWidget;
    case TAG_OBJECT: return kItemLivePlugin;
    case TAG_TABLE: return TableNestedTooDeep(run) ? kItemWidget : kItemTable;
    case TAG_PSEUDO_XTREMORIX: return kItemLivePluginAlt;
    default: return DefaultRule(run, renderFlags);
  }
}

}  // namespace

// The tests run from strongest to weakest and the first match wins: no display, positioning,
// floating, then run kind and tag. An IMG with ALIGN=left is therefore a float box and never
// reaches the graphic case. A null resolver skips only the display test.
int ChooseItemType(Run* run, const CreatorScanState& state, ViewStyleResolver* resolver, int renderFlags) {
  if (resolver && run->IsTagged() && resolver->GetDisplayClass(run) == kDisplayNone) return kItemWidget;
  // The layer's own list lays out what the layer holds, not its anchor.
  if ((state.absolute || state.relative) && run != state.listStart) return state.leaving ? kItemText : kItemLayer;
  // The run whose box is being filled is exempt, so it gets its class by kind and tag instead of a
  // second float box within its own.
  if (run != state.currentBoxRun && RunIsFloatBox(run, resolver)) return state.leaving ? kItemText : kItemFloatBox;
  const int tag = MapThirdPartyTag(run->tag);
  switch (run->kind) {
    case RUN_TEXT: return kItemText;
    case RUN_DIRECTIVE: return run->tag != 0 ? kItemThirdParty : kItemWidget;
    case RUN_EMPTY_TAG:
      // Empty tags use their switch only for mapped tags 10 to 150, both included; the rest take
      // the default rule.
      return tag >= 10 && tag <= 150 ? EmptyElementType(run, tag, renderFlags) : DefaultRule(run, renderFlags);
    case RUN_VERBATIM: return kItemInvalidMarkup;
    case RUN_ELEMENT:
      if (tag == TAG_MAP) return kItemWidget;
      // Elements use their switch for mapped tags 1 to 128 and 147 to 256. Tag 130, for example,
      // falls in the gap and takes the default rule.
      return (tag >= 1 && tag <= 128) || (tag >= 147 && tag <= 256) ? ElementType(run, tag, state.leaving, renderFlags)
                                                                    : DefaultRule(run, renderFlags);
    case RUN_OBJECT_ELEMENT: return kItemObject;
    default: return kItemText;
  }
}

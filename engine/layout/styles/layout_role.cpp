/*
 * Decides how an element takes part in a line by trying rules in a fixed order: hidden display,
 * positioned layers, floats, display overriding the tag, then the tag itself and the view flags.
 * The first rule that fits answers, so moving one changes the result for elements that fit
 * several. Along the way it records which of the caller's inputs were consulted, so that an answer
 * can be reused when only the others differ. The smaller functions read ALIGN and CLEAR.
 */
#include "engine/layout/styles/layout_role.h"

#include "engine/layout/styles/display_class.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "engine/model/tag_rules/third_party_tag_lookup.h"
#include "platform/base/strings/ascii_case.h"

namespace {

bool IsBlockTag(Run* run) { return run->IsBlockElement(true); }

}  // namespace

bool AttrIs(Run* run, int attrId, const char16_t* keyword) {
  const char16_t* v = run->GetAttribute(attrId, nullptr, false);
  if (!v) return false;
  for (; *v && *keyword; ++v, ++keyword)
    if (FoldAscii(*v) != FoldAscii(*keyword)) return false;
  // Both strings must end together, so neither "lef" nor "lefty" equals "left".
  return *v == 0 && *keyword == 0;
}

int ParseAlignValue(const char16_t* value) {
  // An empty value has to leave here, because the prefix test below would accept it as "left".
  if (!value || !*value) return 0;
  static const struct {
    const char16_t* word;
    int align;
  } kWords[] = {{u"left", 1}, {u"center", 3}, {u"right", 2}, {u"justify", 4}};
  for (const auto& w : kWords) {
    const char16_t* a = value;
    const char16_t* b = w.word;
    while (*a && *b && FoldAscii(*a) == *b) ++a, ++b;
    // "c" gives 3 for center, whereas "lefty" still has its "y" when the keyword runs out and
    // matches nothing.
    if (!*a) return w.align;  // the value is a prefix of the keyword
  }
  return 0;
}

int AlignFloatOf(Run* run) {
  if (!run || !run->IsTagged()) return 0;
  const int tag = MapThirdPartyTag(run->tag);
  // Other elements never float by ALIGN; on a P or DIV, for instance, this gives 0 whatever the
  // value.
  if (tag != TAG_APPLET && tag != TAG_EMBED && tag != TAG_IMG && tag != TAG_OBJECT && tag != TAG_TABLE) return 0;
  if (AttrIs(run, ATTR_ALIGN, u"left")) return 1;
  if (AttrIs(run, ATTR_ALIGN, u"right")) return 2;
  return 0;
}

int BrClearOf(Run* run) {
  if (!run || MapThirdPartyTag(run->tag) != TAG_BR || !run->IsTagged()) return 0;
  if (AttrIs(run, ATTR_CLEAR, u"left")) return 1;
  if (AttrIs(run, ATTR_CLEAR, u"right")) return 2;
  if (AttrIs(run, ATTR_CLEAR, u"all")) return 3;
  return 0;
}

int LayoutRoleOf(Run* run, const ElementRoleFacts& facts, int entering, Run* listStart, int atItemStart, int viewFlags,
                 bool hasDocument, int* inputsRead) {
  const int displayClass = facts.displayClass;
  if (displayClass == kDisplayNone) return (viewFlags & kShowDisplayNone) ? kRoleInlineObject : kRoleInlineFlow;
  // Positioned layers answer first; a float comes next, CSS floats as well
  // as the ALIGN ones.
  if (hasDocument && (facts.absolute || facts.relative)) {
    *inputsRead |= kRoleReadListStart;
    // The run that starts the list is not treated as a layer here and goes on to the rules below.
    // The list start is recorded as read before this test because either outcome depends on it.
    if (run != listStart) {
      if (facts.absolute) return kRoleInlineObject;
      return displayClass == kDisplayBlock || (displayClass == kDisplayNormal && IsBlockTag(run)) ? kRoleBlockBoundary
                                                                                                  : kRoleInlineObject;
    }
  }
  const int tag = MapThirdPartyTag(run->tag);
  // TABLE is left to the later rules even when it floats, and absolute elements skip floats
  // altogether. A negative alignFloat means ALIGN has not been read yet, so it is read only when
  // CSS gave no float.
  if (tag != TAG_TABLE && !facts.absolute &&
      (facts.floatSide || (facts.alignFloat < 0 ? AlignFloatOf(run) : facts.alignFloat)))
    return kRoleInlineObject;
  // Display overrides the tag where the two disagree: a block tag displayed inline becomes an
  // object, another tag displayed as a block becomes a boundary. Where they agree, the tag rules
  // below decide.
  if (displayClass == kDisplayInline && IsBlockTag(run)) return kRoleInlineObject;
  if (displayClass == kDisplayBlock && !IsBlockTag(run)) return kRoleBlockBoundary;
  // The range test relies on the ids of H1 to H6 being consecutive.
  if (tag >= TAG_H1 && tag <= TAG_H6) return kRoleParagraphBlock;
  switch (tag) {
    case TAG_A:
      *inputsRead |= kRoleReadEntering;
      // An anchor takes up room of its own only when it is being entered, the view shows named
      // anchors and it has a NAME; otherwise its content simply flows.
      return entering && (viewFlags & kShowNamedAnchors) && run->GetAttribute(ATTR_NAME, nullptr, false)
                 ? kRoleInlineObject
                 : kRoleInlineFlow;
    case TAG_ALTERNATINGITEMTEMPLATE:
    case TAG_EDITITEMTEMPLATE:
    case TAG_FOOTERTEMPLATE:
    case TAG_HEADERTEMPLATE:
    case TAG_ITEMTEMPLATE:
    case TAG_NOLAYER:
    case TAG_SELECTEDITEMTEMPLATE:
    case TAG_SEPARATORTEMPLATE: return kRoleInlineFlow;
    case TAG_ADDRESS:
    case TAG_BR: return kRoleLineBreak;
    case TAG_APPLET:
    case TAG_ASP_DATAGRID:
    case TAG_ASP_DATALIST:
    case TAG_EMBED:
    case TAG_ILAYER:
    case TAG_IMG:
    case TAG_LAYER:
    case TAG_QV_TOGGLEVISIBILITY:
    case TAG_QV_TREECONTROL:
    case TAG_OBJECT:
    case TAG_SELECT:
    case TAG_TABLE:
    case TAG_TEXTAREA:
    case TAG_PSEUDO_XTREMORIX: return kRoleInlineObject;
    case TAG_BLOCKQUOTE:
    case TAG_BQ:
    case TAG_DIR:
    case TAG_DL:
    case TAG_FORM:
    case TAG_MENU:
    case TAG_OL:
    case TAG_P:
    case TAG_PRE:
    case TAG_UL: return kRoleParagraphBlock;
    case TAG_BUTTON:
    case TAG_CENTER:
    case TAG_DD:
    case TAG_DIV:
    case TAG_DT:
    // A field set is a box with its border and its legend, as in a browser.
    case TAG_FIELDSET:
    case TAG_HR:
    case TAG_LEGEND:
    case TAG_LI:
    case TAG_PSEUDO_XLAYERDIVREL: return kRoleBlockBoundary;
    case TAG_FONT:
    case TAG_QV_DECORATION:
      *inputsRead |= kRoleReadItemStart;
      // An outlined element becomes an object except at the start of an item, where it flows. The
      // read is recorded even when OUTLINE is absent, which at worst limits reuse of the answer.
      return !atItemStart && run->GetAttribute(ATTR_OUTLINE, nullptr, false) ? kRoleInlineObject : kRoleInlineFlow;
    case TAG_INPUT:
      // A missing TYPE does not equal "hidden", so a plain INPUT is an object.
      return (viewFlags & kShowHiddenFields) || !AttrIs(run, ATTR_TYPE, u"hidden") ? kRoleInlineObject
                                                                                   : kRoleInlineFlow;
    case TAG_MAP: return (viewFlags & kShowMaps) ? kRoleInlineObject : kRoleInlineFlow;
    case kKwObjectTag: return (viewFlags & kShowKwObjects) ? kRoleInlineObject : kRoleInlineFlow;
    case TAG_QVTEMPLATE_EXPR:
    case TAG_SCRIPT:
    case TAG_SERVER: return (viewFlags & kShowScripts) ? kRoleInlineObject : kRoleInlineFlow;
    case TAG_STYLE: return (viewFlags & kShowStyles) ? kRoleInlineObject : kRoleInlineFlow;
    case TAG_PSEUDO_XLAYERSPANREL: return (viewFlags & kShowRelativeSpans) ? kRoleInlineObject : kRoleInlineFlow;
    default: break;
  }
  const int role = DefaultLayoutRole(run, viewFlags);
  // Only the inline-flow answer can still change with OUTLINE, so other default roles return
  // without marking the item start as read.
  if (role != kRoleInlineFlow) return role;
  *inputsRead |= kRoleReadItemStart;
  return !atItemStart && run->GetAttribute(ATTR_OUTLINE, nullptr, false) ? kRoleInlineObject : role;
}

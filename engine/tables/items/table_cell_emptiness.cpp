/*
 * Decides whether a cell is empty by sorting its direct children into blank, invisible and visible
 * under the given render flags. The first visible child settles both tests as not empty. Otherwise
 * the strict and lenient answers depend on whether something invisible was met.
 */
#include "engine/tables/items/table_cell_emptiness.h"

#include "engine/layout/lines/creator_run_scanner.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"

namespace {

// Blank content makes a cell empty for the lenient test alone, while one invisible child makes it
// empty for both.
enum class Child { Blank, Invisible, Visible };

bool IsUntranslatedServerMarkup(Run* run) { return run->GetHostRun() != run; }

Child ClassifyElement(Run* run, int flags) {
  if (IsUntranslatedServerMarkup(run)) return flags & kRenderServerMarkup ? Child::Visible : Child::Invisible;
  switch (run->tag) {
    case TAG_A:
      // A named anchor is invisible when it has no children; one holding text counts as content
      // whatever the flags.
      if (run->GetAttribute(ATTR_NAME, nullptr, false) && !run->GetFirstChild() && !(flags & kRenderNamedAnchors))
        return Child::Invisible;
      return Child::Visible;
    case TAG_MAP: return flags & kRenderMaps ? Child::Visible : Child::Invisible;
    case TAG_QVTEMPLATE_EXPR:
    case TAG_SCRIPT:
    case TAG_SERVER: return flags & kRenderScripts ? Child::Visible : Child::Invisible;
    case TAG_STYLE: return flags & kRenderStyles ? Child::Visible : Child::Invisible;
    case TAG_NOLAYER: return Child::Invisible;
    case TAG_AREA: return run->kind == RUN_EMPTY_TAG && !(flags & kRenderMaps) ? Child::Invisible : Child::Visible;
    default: return Child::Visible;
  }
}

Child Classify(Run* run, int flags) {
  switch (run->kind) {
    case RUN_TEXT: return TextIsBlankFrom(run, 0) ? Child::Blank : Child::Visible;
    case RUN_DIRECTIVE:
      return (flags & kRenderComments) || DirectiveMakesItem(run, flags) ? Child::Visible : Child::Invisible;
    case RUN_ELEMENT:
    case RUN_EMPTY_TAG:
    case RUN_OBJECT_ELEMENT: return ClassifyElement(run, flags);
    // A kind not listed counts as content, so a cell is not taken for empty by mistake.
    default: return Child::Visible;
  }
}

}  // namespace

CellEmptiness ReadCellEmptiness(Run* run, int renderFlags) {
  if (!run) return {};
  if (IsUntranslatedServerMarkup(run)) {
    const bool hidden = !(renderFlags & kRenderServerMarkup);
    return {hidden, hidden};
  }
  bool invisible = false;
  for (Run* child = run->GetFirstChild(); child; child = child->GetNextSibling()) {
    switch (Classify(child, renderFlags)) {
      case Child::Visible: return {false, false};
      case Child::Invisible: invisible = true; break;
      case Child::Blank: break;
    }
  }
  // A cell with no children ends up like one of blanks: not empty for strict, empty for lenient.
  // The attribute's presence is what counts, not its value.
  if (invisible || run->GetAttribute(ATTR_PARA_COLLAPSIBLE, nullptr, false)) return {};
  return {false, true};
}

bool IsCellContentEmpty(Run* run, int renderFlags, bool lenient) {
  const CellEmptiness e = ReadCellEmptiness(run, renderFlags);
  // Wherever strict is true, lenient is true as well.
  return lenient ? e.lenient : e.strict;
}

/*
 * Decides in one pass over the runs which outlines get the hidden mark. When the view does not
 * show outlines, every outlined run met is marked. Otherwise a stack holds the open outlines, and
 * the runs inside them set or clear two values per level, noContent_ and keep_, from which the
 * mark is decided on leaving. ViewBlockList::MarkInvisibleOutlines is the entry that picks the
 * range and the flags.
 */
#include "engine/layout/lines/invisible_outlines.h"

#include "engine/layout/lines/creator_run_scanner.h"
#include "engine/layout/lines/view_block_list.h"
#include "engine/layout/styles/view_style_resolver.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_registry.h"
#include "engine/model/runs/run.h"
#include "engine/model/tag_rules/third_party_tag_lookup.h"

namespace {

constexpr unsigned kShowOutlinesFlag = 0x80000000u;

bool HiddenMark(Run* run) {
  if (run->kind != RUN_ELEMENT && run->kind != RUN_EMPTY_TAG) return false;
  const char16_t* v = run->internalAttrs.GetValue(ATTR_HIDE_OUTLINE, nullptr);
  if (!v) return false;
  static const char16_t kTrue[] = u"true";
  // Only the first four characters are compared, without regard to ASCII case, so "TRUE" matches.
  // A shorter value fails at its terminator, which ends the loop before anything behind it is
  // read.
  for (int i = 0; i < 4; ++i) {
    const char16_t c = v[i] >= u'A' && v[i] <= u'Z' ? static_cast<char16_t>(v[i] + 32) : v[i];
    if (c != kTrue[i]) return false;
  }
  return true;
}

bool IsTemplateRegionRun(Run* run) {
  if (run->kind != RUN_ELEMENT) return false;
  // Ruled out before the general test, so these two never count as regions whatever
  // IsTemplateRegionTag says.
  if (run->tag == TAG_QVTEMPLATE_IFCLAUSE || run->tag == TAG_QVTEMPLATE_PASSTHROUGHIFCLAUSE) return false;
  return run->IsTemplateRegionTag() || run->tag == TAG_ASP_DATAGRID || run->tag == TAG_ASP_DATALIST ||
         IsDataListTemplateTag(run->tag);
}

int ScannerCallback(RunWalker* walker, Run* run, int kind, int leaving, void*) {
  // The casts hold because only the constructor of InvisibleOutlineScanner installs this callback,
  // and it does so on itself.
  return static_cast<InvisibleOutlineScanner*>(static_cast<RunScanner*>(walker))->Handle(run, kind, leaving);
}

}  // namespace

bool IsOutlinedRun(Run* run) {
  if (!run || HiddenMark(run)) return false;
  if (IsTemplateRegionRun(run)) return true;
  return run->IsTagged() && run->GetAttribute(ATTR_OUTLINE, nullptr, false) != nullptr;
}

InvisibleOutlineScanner::InvisibleOutlineScanner(unsigned viewFlags)
    : viewFlags_(viewFlags),
      elseTag_(TagNameToId(u"bqelse", false)),
      elseIfTag_(TagNameToId(u"bqelseif", false)),
      clearMode_((viewFlags & kShowOutlinesFlag) == 0 ? 1 : 0) {
  for (int kind = RUN_TEXT; kind <= RUN_OBJECT_ELEMENT; ++kind) callbacks[kind] = ScannerCallback;
}

void InvisibleOutlineScanner::Scan(const RunPos& from, const RunPos& to) { ScanRunsBetween(this, from, to, this); }

void InvisibleOutlineScanner::SetAllContent() {
  // Levels count from 1 and entry 0 stays unused. Visible content counts for all open outlines,
  // not just the innermost.
  for (int level = 1; level <= depth_; ++level) {
    noContent_[level] = 0;
    keep_[level] = 1;
  }
}

// A level that already has content keeps its frame. Content that comes later sets keep_ again, so
// the order of hidden markup and words does not matter.
void InvisibleOutlineScanner::DropKeepOfEmptyLevels() {
  for (int level = 1; level <= depth_; ++level)
    if (noContent_[level]) keep_[level] = 0;
}

// Blank text, directives with tag 0 and private tags are neutral: they neither fill an outline nor
// cause it to be hidden.
void InvisibleOutlineScanner::ClassifyPlain(Run* run) {
  if (run->kind == RUN_TEXT && TextIsBlankFrom(run, 0)) return;
  if (run->kind == RUN_DIRECTIVE && run->tag == 0) return;
  if ((run->kind == RUN_ELEMENT || run->kind == RUN_EMPTY_TAG) && IsPrivateTagId(run->tag)) return;
  SetAllContent();
}

void InvisibleOutlineScanner::Classify(Run* run) {
  const bool tagged = run->kind == RUN_ELEMENT || run->kind == RUN_EMPTY_TAG;
  if (!tagged || !TagHasLibraryText(run->tag, false)) {
    ClassifyPlain(run);
    return;
  }
  if (!SpecShown(FindThirdPartyTagSpec(run->tag), run, static_cast<int>(viewFlags_))) {
    DropKeepOfEmptyLevels();
    return;
  }
  if (run->kind == RUN_EMPTY_TAG && (run->tag == elseTag_ || run->tag == elseIfTag_)) return;
  ClassifyPlain(run);
}

int InvisibleOutlineScanner::Handle(Run* run, int, int leaving) {
  if (clearMode_) {
    if (!leaving && IsOutlinedRun(run)) run->internalAttrs.SetString(ATTR_HIDE_OUTLINE, u"true");
    return kWalkContinue;
  }
  const bool innermost = depth_ > 0 && run == stack_[depth_];
  // A run is classified before it is pushed, so it counts for the outlines round it. On leaving,
  // the innermost outline is left out so that it is not taken as its own content.
  if (depth_ > 0 && !innermost) Classify(run);
  if (!leaving) {
    // The old mark must go first, because IsOutlinedRun answers false for a marked run and the
    // outline would never be judged again.
    run->internalAttrs.Erase(ATTR_HIDE_OUTLINE);
    if (depth_ < kMaxDepth && IsOutlinedRun(run)) {
      ++depth_;
      stack_[depth_] = run;
      noContent_[depth_] = 1;
      keep_[depth_] = 1;
    }
    return kWalkContinue;
  }
  if (innermost) {
    // Hidden only if unshown markup was met and no content was. An outline holding nothing at all
    // still has keep_ 1 and stays visible.
    if (!keep_[depth_]) {
      run->internalAttrs.SetString(ATTR_HIDE_OUTLINE, u"true");
    } else if (noContent_[depth_] && depth_ >= 2) {
      // A visible empty outline is content for the outlines round it.
      --depth_;
      // The level is popped first, so this reaches only the enclosing outlines.
      SetAllContent();
      return kWalkContinue;
    }
    --depth_;
  }
  return kWalkContinue;
}

void ViewBlockList::MarkInvisibleOutlines() {
  RunPos from = start;
  // With a valid cursor the scan starts behind that block. An outline entered before that point is
  // never pushed and keeps the mark it has.
  if (cursor >= 0 && cursor < BlockCount()) from = Block(cursor)->end;
  InvisibleOutlineScanner scanner(resolver ? static_cast<unsigned>(resolver->displayFlags) : 0u);
  scanner.Scan(from, end);
}

/*
 * Tidies a detached tree before it is spliced into a page. WrapLooseListItems walks the top-level
 * siblings and moves each stretch of loose list items into a list element, using up the caller's
 * cached list before it creates new ones. TrimBlockWhitespace hands a copy of the working range to
 * the trimmer, which gathers the text runs first and edits them afterwards. While it edits, the
 * working and result ranges are corrected for each run that is shortened or freed.
 */
#include "engine/edit/paste/splice_source.h"

#include <vector>

#include "engine/edit/lists/list_runs.h"
#include "engine/markup/tags/tag_nesting_state.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/positions/run_walker.h"
#include "engine/model/runs/run_factory.h"
#include "engine/model/runs/text_run_queries.h"
#include "engine/model/tag_rules/html_tag_rules.h"
#include "platform/base/strings/blank_chars.h"

namespace {

// Whether the item belongs in the list: LI in the LI lists, DT and DD in DL.
bool InFamily(int listTag, int itemTag) {
  return listTag == TAG_DL ? itemTag == TAG_DT || itemTag == TAG_DD : itemTag == TAG_LI;
}

Run* TakeListElement(ICorvelRunFactory& factory, int itemTag, Run** listCache) {
  // The cache serves one group only: the slot is cleared, so the next group of loose items gets a
  // new element.
  if (listCache && *listCache) {
    Run* cached = *listCache;
    *listCache = nullptr;
    return cached;
  }
  return factory.CreateElement(itemTag == TAG_LI ? TAG_UL : TAG_DL, nullptr, nullptr);
}

struct TextCollector : RunWalker {
  std::vector<Run*> texts;
};

int CollectSourceText(RunWalker* walker, Run* run, int, int, void*) {
  static_cast<TextCollector*>(walker)->texts.push_back(run);
  return kWalkContinue;
}

}  // namespace

bool WrapLooseListItems(const HTMLTagRules& rules, ICorvelRunFactory& factory, Run* source, Run** listCache) {
  bool wrapped = false;
  for (Run* child = source->FirstChildRaw(); child; child = child->NextRaw()) {
    const int itemTag = NestingTagOf(rules, child);
    if (!child->IsTagged() || !IsListItemTag(itemTag)) continue;
    Run* list = TakeListElement(factory, itemTag, listCache);
    if (!list) break;
    // The list must be placed while child is still among the siblings, because the move below
    // unlinks child.
    list->InsertBeforeSibling(child);
    // The family follows the list actually taken, not the item; a cached run that is no list
    // counts as UL, so only LI items join it.
    const int listTag = IsHtmlListTag(list->tag) || list->tag == TAG_DL ? list->tag : TAG_UL;
    // The item and each following item of the family, with the blank text
    // between them; blank text after the last item stays outside.
    Run* last = child;
    for (Run* next = child->NextRaw(); next; next = next->NextRaw()) {
      if (IsBlankTaggedText(next)) continue;
      if (!next->IsTagged() || !InFamily(listTag, NestingTagOf(rules, next))) break;
      last = next;
    }
    for (Run* moving = child;;) {
      // The next sibling is read before Unlink detaches the run. For LI, blank, LI, blank, P the
      // first three runs move, and the second blank and P stay.
      Run* following = moving == last ? nullptr : moving->NextRaw();
      moving->Unlink();
      list->AppendChild(moving);
      if (!following) break;
      moving = following;
    }
    wrapped = true;
    // The walk resumes after the list, since child now sits inside it.
    child = list;
  }
  return wrapped;
}

int BlockWhitespaceTrimmer::Trim(const RunRange& range, RunRange* const* keep, int keepCount) {
  TextCollector collector;
  collector.callbacks[RUN_TEXT] = CollectSourceText;
  // Trimming can free a text run, so the walk has to finish before the first edit.
  collector.Walk(range, nullptr);
  int trimmed = 0;
  for (Run* text : collector.texts) {
    if (!FollowsBlockTag(text) || text->FindAncestorWithTag(TAG_PRE)) continue;
    const TextRun* chars = text->AsText();
    if (chars->length == 0 || !IsBlank(chars->text[0])) continue;
    TrimRun(text, keep, keepCount);
    trimmed = 1;
  }
  return trimmed;
}

bool BlockWhitespaceTrimmer::FollowsBlockTag(const Run* text) const {
  // A preceding sibling decides alone; the parent counts only when the text is the first child.
  if (const Run* before = text->PrevRaw()) return before->IsTagged() && rules_.IsBlockTag(before->tag);
  const Run* parent = text->parent;
  return parent && parent->IsTagged() && rules_.IsBlockTag(parent->tag);
}

void BlockWhitespaceTrimmer::TrimRun(Run* text, RunRange* const* keep, int keepCount) {
  const TextRun* chars = text->AsText();
  int blanks = 0;
  while (blanks < chars->length && IsBlank(chars->text[blanks])) ++blanks;
  if (blanks == chars->length) {
    // The ends have to leave the run before it is freed, or they would point at freed memory.
    for (int i = 0; i < keepCount; ++i) keep[i]->MoveOffRun(text);
    factory_.Free(text);
    return;
  }
  text->DeleteText(0, blanks);
  for (int i = 0; i < keepCount; ++i) {
    for (RunPos* end : {&keep[i]->start, &keep[i]->end}) {
      // With 3 blanks removed, offset 5 becomes 2 and offset 2 becomes 0; zero and negative
      // offsets stay as they are.
      if (end->run == text && end->offset > 0) end->offset = end->offset > blanks ? end->offset - blanks : 0;
    }
  }
}

int TrimBlockWhitespace(const HTMLTagRules& rules, ICorvelRunFactory& factory, RunRange& working, RunRange& result) {
  RunRange* keep[] = {&working, &result};
  const RunRange range = working;
  return BlockWhitespaceTrimmer(rules, factory).Trim(range, keep, 2);
}

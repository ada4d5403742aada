#include "engine/view/selection/selection_places.h"

#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "engine/model/runs/text_run_queries.h"

namespace {

bool IsListContainerElement(const Run* run) {
  return run && run->kind == RUN_ELEMENT &&
         (run->tag == TAG_UL || run->tag == TAG_OL || run->tag == TAG_MENU || run->tag == TAG_DIR);
}

bool IsListItemElement(const Run* run) { return run && run->kind == RUN_ELEMENT && run->tag == TAG_LI; }

// Forward over blank text, and past the end of a text run the blanks
// ended in.
void SkipBlanksToNextPlace(RunPos* at) {
  for (;;) {
    at->SkipBlankTextForward();
    if (!at->run || !at->run->IsText() || at->offset < TextLength(at->run)) return;
    const RunPos before = *at;
    at->SetAfterRun(at->run);
    at->NormalizeForward();
    if (*at == before) return;
  }
}

// Only white space between tags comes before the item in its list.
bool IsFirstListItem(const Run* item) {
  for (const Run* sibling = item->GetParent()->GetFirstChild(); sibling && sibling != item;
       sibling = sibling->GetNextSibling())
    if (!IsBlankTaggedText(sibling)) return false;
  return true;
}

}  // namespace

bool IsAtListStart(RunPos* position) {
  RunPos at = *position;
  SkipBlanksToNextPlace(&at);
  if (!IsListItemElement(at.run) || at.offset != kOffsetBefore) return false;
  if (!IsListContainerElement(at.run->GetParent()) || !IsFirstListItem(at.run)) return false;
  // Through the first item, and the lists opening it, to the content.
  while ((IsListItemElement(at.run) || IsListContainerElement(at.run)) &&
         (at.offset == kOffsetBefore || at.offset == kOffsetInsideStart)) {
    at.MoveForward();
    SkipBlanksToNextPlace(&at);
  }
  *position = at;
  return true;
}

Run* EnclosingCellRun(const RunPos& position) {
  for (Run* run = position.GetContainer(); run; run = run->GetParent())
    if (run->kind == RUN_ELEMENT && (run->tag == TAG_TD || run->tag == TAG_TH || run->tag == TAG_CAPTION)) return run;
  return nullptr;
}

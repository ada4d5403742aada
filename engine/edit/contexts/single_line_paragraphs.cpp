#include "engine/edit/contexts/single_line_paragraphs.h"

#include <vector>

#include "engine/document/core/corvel_doc.h"
#include "engine/edit/styles/font_style_writes.h"
#include "engine/model/history/style_tables.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run_factory.h"

namespace {

bool IsLineBreak(const Run* run) { return run->IsTagged() && run->tag == TAG_BR; }

bool IsParagraph(const Run* run) { return run->IsTagged() && run->IsContainer() && run->tag == TAG_P; }

// Layout blanks of the source draw nothing; a non-breaking space does.
bool IsBlank(const Run* run) { return run->IsText() && run->tag != TEXT_ENTITY && run->SkipWhitespace(0) < 0; }

bool OnlyBlanksBefore(const Run* run) {
  for (const Run* before = run->PrevRaw(); before; before = before->PrevRaw())
    if (!IsBlank(before)) return false;
  return true;
}

bool OnlyBlanksAfter(const Run* run) {
  for (const Run* after = run->NextRaw(); after; after = after->NextRaw())
    if (!IsBlank(after)) return false;
  return true;
}

Run* FirstBreak(const Run* paragraph) {
  for (Run* child = paragraph->FirstChildRaw(); child; child = child->NextRaw())
    if (IsLineBreak(child)) return child;
  return nullptr;
}

// A paragraph whose breaks all end it has a single line already.
bool HasLinesToCut(const Run* paragraph) {
  for (const Run* child = paragraph->FirstChildRaw(); child; child = child->NextRaw())
    if (IsLineBreak(child) && !OnlyBlanksAfter(child)) return true;
  return false;
}

void SetMargin(Run* paragraph, int property) {
  SetStylePropertyOnElement(paragraph, property, CString(u"0"), nullptr, nullptr, false);
}

// Cuts the paragraph after each break that has a line after it; every cut
// is a copy of the paragraph as it was, so the last keeps the original
// bottom margin and the first its top one. A break alone on its line stays
// and gives the empty line its height; the others go, their lines now being
// paragraphs. The last paragraph made, or null when nothing could be cut.
Run* CutAtLineBreaks(RunFactory& factory, Run* paragraph) {
  if (!HasLinesToCut(paragraph)) return nullptr;
  std::vector<Run*> pieces{paragraph};
  for (Run* piece = paragraph; Run* lineBreak = FirstBreak(piece);) {
    const bool emptyLine = OnlyBlanksBefore(lineBreak);
    if (OnlyBlanksAfter(lineBreak)) {
      if (!emptyLine) {
        lineBreak->Unlink();
        factory.Free(lineBreak);
      }
      break;
    }
    Run* next = nullptr;
    if (FAILED(factory.Clone(paragraph, &next, FALSE))) break;
    next->attrs.Remove(ATTR_ID);
    next->joinTracked = false;
    next->InsertAfterSibling(piece);
    while (Run* moving = lineBreak->NextRaw()) {
      moving->Unlink();
      next->AppendChild(moving);
    }
    if (!emptyLine) {
      lineBreak->Unlink();
      factory.Free(lineBreak);
    }
    pieces.push_back(next);
    piece = next;
  }
  for (size_t i = 0; i + 1 < pieces.size(); ++i) {
    SetMargin(pieces[i], STYLE_PROP_MARGIN_BOTTOM);
    SetMargin(pieces[i + 1], STYLE_PROP_MARGIN_TOP);
  }
  return pieces.back();
}

void CollectParagraphs(Run* container, std::vector<Run*>& paragraphs) {
  for (Run* run = container->FirstChildRaw(); run; run = run->NextRaw()) {
    if (IsParagraph(run))
      paragraphs.push_back(run);
    else if (run->IsContainer())
      CollectParagraphs(run, paragraphs);
  }
}

Run* EnclosingParagraph(Run* run) {
  for (; run; run = run->parent)
    if (IsParagraph(run)) return run;
  return nullptr;
}

Run* NextInDocumentOrder(Run* run) {
  if (run->IsContainer() && run->FirstChildRaw()) return run->FirstChildRaw();
  for (; run; run = run->parent)
    if (Run* next = run->NextRaw()) return next;
  return nullptr;
}

std::vector<Run*> SelectedParagraphs(const RunRange& range) {
  std::vector<Run*> paragraphs;
  auto add = [&](Run* paragraph) {
    if (paragraph && (paragraphs.empty() || paragraphs.back() != paragraph)) paragraphs.push_back(paragraph);
  };
  if (!range.start.run || !range.end.run) return paragraphs;
  add(EnclosingParagraph(range.start.run));
  for (Run* run = range.start.run; run && run != range.end.run;) {
    run = NextInDocumentOrder(run);
    if (run && IsParagraph(run)) add(run);
  }
  add(EnclosingParagraph(range.end.run));
  return paragraphs;
}

bool Holds(const Run* container, const Run* run) {
  for (; run; run = run->parent)
    if (run == container) return true;
  return false;
}

Run* CommonContainer(Run* first, Run* last) {
  Run* container = first->parent;
  while (container && !Holds(container, last)) container = container->parent;
  return container;
}

RunRange Inside(Run* container) {
  RunRange range;
  range.Set(container, kOffsetInsideStart, container, kOffsetInsideEnd, 2);
  return range;
}

// Every paragraph inside the container; the caller holds the range edit.
void ConvertParagraphsIn(CorvelDoc& doc, Run* container) {
  std::vector<Run*> paragraphs;
  if (container) CollectParagraphs(container, paragraphs);
  for (Run* paragraph : paragraphs) CutAtLineBreaks(doc.GetRunFactory(), paragraph);
}

}  // namespace

void PrepareSingleLineParagraphsForWriting(CorvelDoc* doc) { ConvertParagraphsIn(*doc, doc->GetBodyRun()); }

void ConvertSelectedSingleLineParagraphs(CorvelDoc& doc) {
  RunRange selection;
  doc.GetSelection(&selection);
  std::vector<Run*> paragraphs = SelectedParagraphs(selection);
  std::erase_if(paragraphs, [](const Run* paragraph) { return !HasLinesToCut(paragraph); });
  Run* container = paragraphs.empty() ? nullptr : CommonContainer(paragraphs.front(), paragraphs.back());
  if (!container) return;
  // Asked before the cuts: the old selection may name a break that goes.
  const bool caret = RunPos::SameNormalized(selection.start, selection.end);
  doc.BeginRangeEdit(Inside(container));
  Run* last = nullptr;
  for (Run* paragraph : paragraphs) last = CutAtLineBreaks(doc.GetRunFactory(), paragraph);
  RunRange after;
  after.Set(caret ? last : paragraphs.front(), caret ? kOffsetInsideEnd : kOffsetInsideStart, last, kOffsetInsideEnd,
            caret ? 1 : 2);
  doc.CommitRangeEdit(after, 1, 0);
}

// The paragraph-format edit: over the lines a range touches, paragraph
// elements get the new tag in place, nested paragraphs are pulled apart,
// loose content is wrapped in new elements of the tag, and "none" dissolves
// the paragraphs. To and from PRE, line feeds and BR elements change places.
#pragma once

#include <memory>
#include <vector>

#include "engine/edit/contexts/block_edit_context.h"

class WrapScanContext;
struct AttrList;

class ChangeBlockContext final : public BlockEditContext {
 public:
  // tag is TAG_CDATA ("none") or one of P, H1 to H6 and PRE; any other tag
  // makes a context that is never ready. attributes (may be null) go to new
  // elements only.
  ChangeBlockContext(const HTMLTagRules& rules, const EntityEncoder& encoder, ICorvelRunFactory& factory,
                     CorvelRunManager* runManager, const RunRange& range, int tag, const AttrList* attributes);
  ~ChangeBlockContext() override;

  int ComputeRange() override;
  int PrepareEdges() override;
  int CollectBlocks() override;
  int ApplyChange() override;

 private:
  void WidenOverLooseContent();
  static int CollectVisit(RunWalker*, Run* run, int kind, int leaving, void* user);
  int ClimbStart(bool& first);
  int ClimbEnd(bool& first);
  Run* FindPreviousParagraph();
  int PullApartNested();
  int Wrap(const RunPos& from, const RunPos& to, bool toPre);
  int ApplyNone();
  int ApplyTag();
  void StepBackOverBlank(RunPos& pos);
  void KeepTrailingLineFeedsOut();

  std::vector<Run*> collected_;
  std::vector<Run*> splitRest_;
  std::unique_ptr<WrapScanContext> scanner_;
  int newTagId_;
  const AttrList* newAttributes_;
  Run* startSplit_ = nullptr;
  Run* endSplit_ = nullptr;
  Run* previousParagraph_ = nullptr;
};

class CorvelDoc;
// The document's paragraph-format command: one undoable edit. With no
// attributes and the role's single-line paragraph setting on, new elements
// get zero top and bottom margins.
HRESULT SetBlockTag(CorvelDoc& doc, const RunRange& range, int tag, const AttrList* attributes);

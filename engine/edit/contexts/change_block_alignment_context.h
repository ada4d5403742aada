// Setting or removing paragraph alignment over a range. Blocks that can carry
// ALIGN get it in place; loose content is wrapped in a DIV with ALIGN (or a
// CENTER when the user prefers it for centring). Old wrappers of that kind in
// the range are dissolved first, so repeated changes never nest wrappers.
#pragma once

#include <memory>
#include <vector>

#include "engine/edit/contexts/block_edit_context.h"
#include "engine/markup/tags/invalid_char_context.h"
#include "platform/base/strings/cstring.h"

class WrapAlignScanContext;

enum BlockAlignment : int {
  kBlockAlignLeft = 0,
  kBlockAlignCenter = 1,
  kBlockAlignRight = 2,
  kBlockAlignRemove = 3,
  kBlockAlignJustify = 4,
};

class ChangeBlockAlignmentContext final : public BlockEditContext {
 public:
  ChangeBlockAlignmentContext(const HTMLTagRules& rules, const EntityEncoder& encoder, ICorvelRunFactory& factory,
                              CorvelRunManager* runManager, const RunRange& range, int alignType);
  ~ChangeBlockAlignmentContext() override;

  int ComputeRange() override;
  int PrepareEdges() override;
  int CollectBlocks() override;
  int ApplyChange() override;

  // The value text of the type, as the tag library spells it for the tag.
  static CString AlignValue(int alignType);

 private:
  friend class WrapAlignScanContext;
  static int CollectVisit(RunWalker*, Run* run, int kind, int leaving, void* user);
  int ClimbStart();
  int ClimbEnd();
  int Wrap(const RunPos& from, const RunPos& to);

  std::vector<Run*> collected_;
  std::vector<Run*> openBlocks_;
  std::vector<Run*> keepWhole_;
  std::unique_ptr<WrapAlignScanContext> scanner_;
  InvalidCharContext invalidChars_;
  bool foundInvalid_ = false;
  int alignType_;
  CString alignValue_;
  bool useCenterTag_;
  Run* insideTable_ = nullptr;
  Run* startSplit_ = nullptr;
  Run* endSplit_ = nullptr;
  Run* startWrapper_ = nullptr;
  Run* endWrapper_ = nullptr;
};

// A CENTER, or a DIV whose only attribute is an ALIGN with a value.
bool IsOldAlignmentWrapper(const Run* run);

class CorvelDoc;
// The document's alignment command: one undoable edit.
HRESULT SetBlockAlignment(CorvelDoc& doc, const RunRange& range, int alignType);

// ApplySpanContext: wraps a range in new elements of one tag that all carry
// the caller's attribute list (a SPAN with a class, as the style panel puts
// it). Unlike ApplyCharContext it never continues an element the range
// starts in and never dissolves one inside it: an existing element of the
// tag is copied into the new wrapper like any other. The merge pass then
// joins each new element with an equal neighbour. A caret gets an empty
// element.
#pragma once

#include <memory>

#include "engine/document/commands/make_element_at_pos.h"
#include "engine/edit/contexts/edit_context.h"
#include "engine/markup/tags/invalid_char_context.h"

struct AttrList;

class ApplySpanContext : public DocEditContext {
 public:
  ApplySpanContext(const HTMLTagRules& rules, const EntityEncoder& encoder, ICorvelRunFactory& factory,
                   CorvelRunManager* runManager, const RunRange& range, int tagId, const AttrList* attributes,
                   const RunRange& selection);
  ~ApplySpanContext() override;

  HRESULT Apply() override;
  bool ShouldRestartAt(Run* run, int leaving) override;
  bool CanPlace(Run* run) override;
  int OnRestart(Run* run, int leaving) override;
  int OnRefused(Run* run, int leaving) override;

  bool IsCaretMode() const { return caretMode_; }

 private:
  Run* MakeWrapper();
  void PrepareCaret();

  Run* pendingWrapper_ = nullptr;
  Run* currentWrapper_ = nullptr;
  int tagId_;
  const AttrList* wrapperAttributes_;
  bool repairNesting_ = false;
  bool caretMode_ = false;
  bool failed_ = false;
  Run* cachedContainer_ = nullptr;
  std::unique_ptr<MakeElementAtPos> caretInserter_;
  InvalidCharContext invalidChars_;
};

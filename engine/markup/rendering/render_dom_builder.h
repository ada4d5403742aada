// Shows server markup in the design view: a builder attached to a page
// document follows its edits and, for runs that stand for server markup,
// hangs the external renderer's replacement, parsed into runs, under the
// run as its nested tree, which layout shows instead of the run.
#pragma once

#include <optional>

#include "engine/model/history/edit_listener.h"
#include "engine/model/positions/run_pos.h"
#include "platform/base/system/windef.h"

class CorvelDoc;

class RenderDOMBuilder : public EditListener {
 public:
  // Registers with the document; unregisters when destroyed.
  explicit RenderDOMBuilder(CorvelDoc* document);
  ~RenderDOMBuilder() override;
  RenderDOMBuilder(const RenderDOMBuilder&) = delete;
  RenderDOMBuilder& operator=(const RenderDOMBuilder&) = delete;

  // Typing (inserting text, the delete and backspace keys) suppresses
  // rendering until the next other edit; a changed range is rendered when
  // the changes are complete.
  int OnEditBegin(const RunRange& range, const EditDescriptor* descriptor) override;
  int OnRangeChanged(const RunRange& range, int opcode) override;
  int OnRangeWillChange(const RunRange& range, int opcode) override;
  int OnSelectionCommitted(const RunRange& range) override;
  int OnEditEnd() override;
  int OnDeferredRefresh() override;
  int OnRefresh(int argument, int value) override;

  bool IsRenderable(Run* run) const;
  // True when a rendering was made.
  bool RenderRun(Run* run);
  // True when the run had one.
  bool DropRendering(Run* run);
  bool RenderRange(const RunRange& range);
  // RenderRange, then the nearest renderable run at or above the range's
  // start is rendered again (its content may have changed).
  bool UpdateRange(const RunRange& range);
  // Renders the whole document.
  bool RefreshAll();

  bool IsSuppressed() const { return suppressionDepth_ > 0; }
  bool IsRegistered() const { return registered_; }

 private:
  bool CanRender() const;
  void BeginRenderBracket(const RunRange& range);
  void EndRenderBracket();
  void ReapplyStyles(const RunRange& range);

  CorvelDoc* document_;
  DWORD_PTR cookie_ = 0;
  bool registered_ = false;
  std::optional<RunRange> pending_;
  int suppressionDepth_ = 0;
  bool typing_ = false;
  // The range being rendered, set only inside a render bracket.
  RunRange renderRange_;
};

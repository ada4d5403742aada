// EditListener: how views and panels follow a page document's edits. The
// document calls its listeners in priority order; an implementation answers
// 0 unless it asks for a deferred refresh (kEditListenerDeferRefresh).
#pragma once

struct RunRange;
class EditDescriptor;

constexpr int kEditListenerDeferRefresh = 0x40200;

class EditListener {
 public:
  virtual ~EditListener() = default;
  virtual int OnEditBegin(const RunRange& range, const EditDescriptor* descriptor) = 0;
  // After a change.
  virtual int OnRangeChanged(const RunRange& range, int opcode) = 0;
  // The document's content was replaced wholesale (opened again, reloaded
  // from disk, reverted): what a listener built from the old runs is gone.
  // Listeners without their own rebuild take it as a change of the range.
  virtual int OnDocumentReplaced(const RunRange& range, int opcode) { return OnRangeChanged(range, opcode); }
  // Before a change.
  virtual int OnRangeWillChange(const RunRange& range, int opcode) = 0;
  virtual int OnSelectionCommitted(const RunRange& range) = 0;
  virtual int OnEditEnd() = 0;
  // At the end of the outermost edit, for a listener that asked for it.
  virtual int OnDeferredRefresh() = 0;
  virtual int OnRefresh(int argument, int value) = 0;
};

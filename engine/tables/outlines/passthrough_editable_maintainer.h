// PassthroughEditableMaintainer: keeps every QVTInstance:Editable region of a
// template document marked with {EDITABLE-NONPASSTHROUGH}: "1" when the
// region holds template markup (a "@@(" expression, a template tag or, when
// asked, a QV:EDITABLE element), "0" when it does not. It follows the
// document's edits as a listener and updates the regions an edit touched at
// the end of the edit. The mark picks the colour of the region's outline.
#pragma once

#include <functional>

#include "engine/model/history/edit_listener.h"
#include "engine/model/positions/run_pos.h"

class CorvelDoc;
struct EditListenerNode;
struct Run;

// Whether the range holds template markup. countEditable makes QV:EDITABLE
// elements count as markup.
bool RangeHoldsTemplateMarkup(CorvelDoc& doc, const RunRange& range, bool countEditable);

class PassthroughEditableMaintainer : public EditListener {
 public:
  explicit PassthroughEditableMaintainer(CorvelDoc& doc);
  ~PassthroughEditableMaintainer() override;
  PassthroughEditableMaintainer(const PassthroughEditableMaintainer&) = delete;
  PassthroughEditableMaintainer& operator=(const PassthroughEditableMaintainer&) = delete;

  // Every QVTInstance:Editable of the document, after new text or source was
  // parsed, template or not.
  void UpdateAllEditableRegions(bool countEditable);
  // Sets the region's mark; the repaint runs when the mark changed.
  static void UpdateEditableRegion(Run* region, CorvelDoc& doc, bool countEditable,
                                   const std::function<void()>& repaint);
  // The repaint of the document's views (without erasing) when a mark
  // changes, so that outline colours follow.
  void SetRepaint(std::function<void()> repaint) { repaint_ = std::move(repaint); }

  bool IsDirty() const { return dirty_; }

  // EditListener
  int OnEditBegin(const RunRange&, const EditDescriptor*) override { return 0; }
  int OnRangeChanged(const RunRange& range, int) override;
  int OnRangeWillChange(const RunRange& range, int) override;
  int OnSelectionCommitted(const RunRange&) override { return 0; }
  int OnEditEnd() override;
  int OnDeferredRefresh() override { return 0; }
  int OnRefresh(int, int) override { return 0; }

 private:
  void RecordEditedRange(const RunRange& range);
  // Every QVTInstance:Editable the walk over the range enters.
  void UpdateRegionsIn(const RunRange& range, bool countEditable);

  CorvelDoc& doc_;
  EditListenerNode* node_ = nullptr;
  bool dirty_ = false;
  RunRange recorded_;
  std::function<void()> repaint_;
};

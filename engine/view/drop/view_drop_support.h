// Small helpers of the view's drop handling: the edit host through which a
// tracked item ends its move, the in-drop flag's scope, a drop's data
// copied for the document layer, and scrolling a dragged-to point into
// view.
#pragma once

#include "engine/layout/items/view_item_interaction.h"
#include "platform/base/system/windef.h"

class COleDataObject;
class CorvelView;
class DataObject;

class ViewDropEditHost : public ItemEditHost {
 public:
  explicit ViewDropEditHost(CorvelView& view) : view_(view) {}
  CorvelDoc* GetDocument() override;
  bool IsKeyDown(int virtualKey) override;
  void InvalidateRect(const RECT& r, bool updateNow) override;
  void ShowImageProperties(Run* image) override;

 private:
  CorvelView& view_;
};

// Sets the flag for its life.
class DropInProgress {
 public:
  explicit DropInProgress(int& flag) : flag_(flag) { flag_ = 1; }
  ~DropInProgress() { flag_ = 0; }
  DropInProgress(const DropInProgress&) = delete;
  DropInProgress& operator=(const DropInProgress&) = delete;

 private:
  int& flag_;
};

// Every format the drop offers that the paste and the document's drop
// read, copied into the object.
void CopyDropData(const COleDataObject& data, DataObject& into);

// Scrolls the least that shows the page point in the client area.
void ScrollPageIntoView(CorvelView& view, POINT page);

// Deferred table relayout: an edit inside a table leaves the whole table's
// layout for later, and the table is laid out again once, in idle time,
// after the caret has left it and the mouse button is up.
#include <climits>

#include "engine/model/names/tag_ids.h"
#include "engine/model/positions/run_cursor.h"
#include "engine/model/runs/run.h"
#include "engine/view/view/corvel_view.h"
#include "platform/win/input/window_input.h"

// Waits in the idle queue until the mouse button is up, then does the view's deferred table work
// in one go. The node is set exactly while the handler is registered, and ScheduleTableUpdate
// relies on it to avoid registering twice.
class CorvelView::TableUpdateManager : public IdleHandler {
 public:
  explicit TableUpdateManager(CorvelView* owner) : view(owner) {}
  // The queue must not keep a handler that is gone, so a manager destroyed while waiting takes
  // itself out.
  ~TableUpdateManager() override {
    if (node) ViewRemoveIdleHandler(node);
  }
  TableUpdateManager(const TableUpdateManager&) = delete;
  TableUpdateManager& operator=(const TableUpdateManager&) = delete;

  BOOL OnIdle(LONG) override {
    // The high bit of GetKeyState means the button is down. Returning TRUE keeps the handler
    // queued for a later idle turn.
    if (::GetKeyState(VK_LBUTTON) & 0x8000) return TRUE;
    // Asked again here because the caret may have gone back into the table since scheduling. The
    // table then stays noted, and a later ScheduleTableUpdate can queue it again.
    if (view->IsTableUpdatePending()) view->FlushTableUpdate(true);
    ViewRemoveIdleHandler(node);
    node = nullptr;
    view->FlushPendingTableUpdates();
    return FALSE;
  }

  ViewIdleNode node = nullptr;
  CorvelView* view;
};

// Defined here because the manager's class is complete only in this file, and delete needs the
// complete type.
void CorvelView::TableUpdateManagerDeleter::operator()(TableUpdateManager* manager) const { delete manager; }

void CorvelView::NoteEditInTable(const RunRange& range) {
  if (!range.type || !range.start.run) return;
  Run* run = range.start.run;
  Run* table = run->IsContainer() && run->tag == TAG_TABLE ? run : run->FindAncestorWithTag(TAG_TABLE);
  // The first table noted is kept until it is flushed or forgotten; later edits in other tables do
  // not replace it.
  if (table && !pendingTableRun_) pendingTableRun_ = table;
}

void CorvelView::ForgetPendingTableWithin(const RunRange& range) {
  if (!pendingTableRun_ || !range.type) return;
  RunRange table;
  table.SetRunSpan(pendingTableRun_, pendingTableRun_);
  ScopedRunCursor cursor;
  const int relation = cursor->CompareRanges(table, range, true);
  // A failed comparison also drops the table, since its run can then no longer be relied on to
  // stand in the document.
  if (relation == kRangeInside || relation == kRangeEqual || relation == kRangeCompareFailed)
    pendingTableRun_ = nullptr;
}

bool CorvelView::IsTableUpdatePending() {
  if (!pendingTableRun_) return false;
  RunRange table;
  table.SetRunSpan(pendingTableRun_, pendingTableRun_);
  ScopedRunCursor cursor;
  const int relation = cursor->CompareRanges(selection_->range, table, true);
  if (relation == kRangeCompareFailed) {
    pendingTableRun_ = nullptr;
    return false;
  }
  // A caret in one of the table's cells compares as inside and gives false, so typing does not
  // cause a relayout at each key. A caret in the paragraph after it gives true.
  return relation != kRangeInside && relation != kRangeEqual;
}

void CorvelView::ScheduleTableUpdate() {
  if (!IsTableUpdatePending()) return;
  if (!tableUpdates_) tableUpdates_.reset(new TableUpdateManager(this));
  if (tableUpdates_->node) return;
  ViewAddIdleHandler(tableUpdates_.get(), INT_MIN + 1, &tableUpdates_->node);
}

bool CorvelView::IsTableUpdateQueued() const { return tableUpdates_ && tableUpdates_->node; }

int CorvelView::FlushTableUpdate(bool notify) {
  if (!pendingTableRun_) return 0;
  ViewWaitCursor(1);
  // The climb ends at the outermost table, so an edit in a nested table lays out the whole nest.
  Run* table = pendingTableRun_;
  while (Run* outer = table->FindAncestorWithTag(TAG_TABLE)) table = outer;
  RunRange whole;
  whole.SetRunSpan(table, table);
  if (selection_->IsValid() && selection_->range.type) {
    ScopedRunCursor cursor;
    const int relation = cursor->CompareRanges(selection_->range, whole, true);
    // The table stays noted on this path, and the wait cursor must be given back before leaving.
    if (relation == kRangeCompareFailed) {
      ViewWaitCursor(-1);
      return 0;
    }
    // The selection's items inside the table go with its layout.
    if (relation != kRangeInside && relation != kRangeEqual) selection_->ResetViewSide();
  }
  MarkEditedRange(whole);
  if (notify) OnUpdate(this, 0, nullptr);
  pendingTableRun_ = nullptr;
  ++tableRelayoutCount_;
  ViewWaitCursor(-1);
  return 1;
}

int CorvelView::FlushTableUpdateFor(Run* tableRun) {
  if (!pendingTableRun_ || pendingTableRun_ == tableRun) {
    // The given table is put in the pending slot so that the common flush can do the work. The
    // hover is cleared first, and the slot is emptied afterwards even when the flush returned 0.
    pendingTableRun_ = tableRun;
    SetHoverTable(nullptr, -1, -1);
  }
  const int flushed = FlushTableUpdate(true);
  pendingTableRun_ = nullptr;
  return flushed;
}

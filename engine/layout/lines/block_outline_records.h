// Outline records: the outlines and name tabs round template regions and
// outlined elements are kept per view block while its lines are laid out.
// The records themselves, their tabs and their drawing belong to the table
// and decoration library above layout; layout asks only what it needs
// through this interface, which that library installs. Without it layout
// keeps no records and reserves no room.
#pragma once

#include <memory>

#include "engine/layout/items/layout_storage.h"
#include "platform/base/system/windef.h"

struct Run;
class ViewBlockList;
struct BlockLayoutContext;

// One block's records.
class BlockOutlineRecords : public LayoutPooled {
 public:
  virtual ~BlockOutlineRecords() = default;
  // Forgets the block's outlines before the block is laid out again.
  virtual void Clear() = 0;
  // Records the regions of the finished line (the context's items from its
  // first to its last on the line); answers the room to reserve above the
  // line for the tabs of regions that start on it (0 for none).
  virtual int CollectLine(BlockLayoutContext* ctx) = 0;
  // The line moved down by dy: the records taken from it follow.
  virtual void ShiftLine(int dy) = 0;
};

class OutlineServices {
 public:
  virtual ~OutlineServices() = default;
  virtual std::unique_ptr<BlockOutlineRecords> MakeRecords() = 0;
  // The width of the name tab the run's outline shows; 0 when the run
  // carries no tabbed outline.
  virtual int NameTabWidth(Run* run) = 0;
  // The run, or its nearest outlined ancestor in the list, when its outline
  // is one of a block region; else null.
  virtual Run* FindBlockOutlineRun(Run* run, ViewBlockList* list) = 0;
  // The list is being painted within the clip (view coordinates): the
  // outlines of its blocks there are kept to be drawn over the whole paint
  // once it ends.
  virtual void DeferListOutlines(ViewBlockList* list, const RECT& clip) = 0;
};

// The services installed by the outline library; null when none is.
OutlineServices* GetOutlineServices();
void SetOutlineServices(OutlineServices* services);

// What a library above the layout keeps on a view block and rebuilds with
// the block's layout (the template-region outlines of its lines). The block
// owns it and drops it when the block is laid out again.
#pragma once

struct BlockLayoutContext;

class ViewBlockAttachment {
 public:
  virtual ~ViewBlockAttachment() = default;
};

// Called by the block layout for every finished line; null when nothing
// listens.
using LineFinishedHook = void (*)(BlockLayoutContext* ctx);
void SetLineFinishedHook(LineFinishedHook hook);
LineFinishedHook GetLineFinishedHook();

// A batch of link updates that ends whichever way the step that opened it
// is left.
#pragma once

#include "SiteManager/drafts/link_updates.h"

class LinkBatchScope {
 public:
  LinkBatchScope() { BeginLinkUpdateBatch(); }
  ~LinkBatchScope() { End(); }
  LinkBatchScope(const LinkBatchScope&) = delete;
  LinkBatchScope& operator=(const LinkBatchScope&) = delete;
  void End() {
    if (open_) EndLinkUpdateBatch();
    open_ = false;
  }

 private:
  bool open_ = true;
};

// The shared images as the pictures of a tree's items: one 16 x 16 image
// list whose pictures carry the images' resource ids, so that an item's
// image id (a record's, or a cut mark's) picks its picture.
#pragma once

#include <vector>

#include "platform/commctrl/tree_kit.h"

class TreePictures {
 public:
  TreePictures() = default;
  ~TreePictures();
  TreePictures(const TreePictures&) = delete;
  TreePictures& operator=(const TreePictures&) = delete;

  // Draws every shared image that has a picture (once; later calls answer
  // the same list). Null when none has or the shared table is not loaded.
  const TreeKitImages* Get();

 private:
  HIMAGELIST list_ = nullptr;
  std::vector<int> ids_;
  TreeKitImages images_{};
  bool made_ = false;
};

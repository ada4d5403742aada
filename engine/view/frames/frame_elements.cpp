#include "engine/view/frames/frame_elements.h"

#include <algorithm>

#include "engine/model/runs/run.h"

Run* FirstElementWithTag(Run* tree, std::initializer_list<int> tags) {
  if (!tree) return nullptr;
  if (tree->IsTagged() && std::find(tags.begin(), tags.end(), tree->tag) != tags.end()) return tree;
  for (Run* child = tree->FirstChildRaw(); child; child = child->NextRaw()) {
    if (Run* found = FirstElementWithTag(child, tags)) return found;
  }
  return nullptr;
}

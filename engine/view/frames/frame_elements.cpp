#include "engine/view/frames/frame_elements.h"

#include <algorithm>

#include "engine/model/runs/run.h"

Run* FirstElementWithTag(Run* tree, std::initializer_list<int> tags) {
  // Walked in place, in document order, without a call per run: a page
  // without the tags (nearly every page) is walked whole, a few times
  // while it opens.
  for (Run* run = tree; run;) {
    if (run->IsTagged() && std::find(tags.begin(), tags.end(), run->tag) != tags.end()) return run;
    if (Run* child = run->FirstChildRaw()) {
      run = child;
      continue;
    }
    while (run != tree && !run->NextRaw()) run = run->parent;
    run = run == tree ? nullptr : run->NextRaw();
  }
  return nullptr;
}

// The runs below a top run in document order, by the plain climb through
// the tree: cheaper than a walker where only each run's address or tag is
// looked at.
#pragma once

#include "engine/model/runs/run.h"

// The run after run in document order, inside top; null after the last.
inline const Run* NextRunInside(const Run* run, const Run* top) {
  if (const Run* child = run->IsContainer() ? run->GetFirstChild() : nullptr) return child;
  for (; run && run != top; run = run->GetParent()) {
    if (const Run* next = run->GetNextSibling()) return next;
  }
  return nullptr;
}

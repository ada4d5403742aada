/*
 * Frees the frame entries of a pointer list and finds one by position, with null for positions
 * outside it.
 */
#include "media/browser/frame_content.h"

void DeleteFrameContents(CPtrList& list) {
  while (!list.IsEmpty()) delete static_cast<FrameContent*>(list.RemoveHead());
}

FrameContent* FrameContentAt(CPtrList& list, int position) {
  if (position < 0 || position >= list.GetCount()) return nullptr;
  POSITION at = list.FindIndex(position);
  return at ? static_cast<FrameContent*>(list.GetAt(at)) : nullptr;
}

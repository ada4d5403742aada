/*
 * Walks a page's views in list order and returns the first that is an editing or frameset view.
 */
#include "engine/view/frames/watchable_view.h"

#include "engine/document/core/corvel_doc.h"
#include "engine/view/frames/frameset_view.h"
#include "engine/view/view/corvel_view.h"

CView* FindWatchableView(CDocument& page) {
  for (CView* view : page.GetViews()) {
    if (dynamic_cast<CorvelView*>(view) || dynamic_cast<CorvelFramesetView*>(view)) return view;
  }
  return nullptr;
}

// The first active view of a document frame: the view made active after the
// frameset view's first update must outlive that update.
#include "engine/view/frame/corvel_frame.h"
#include "engine/view/frames/frameset_view.h"

void CorvelFrame::InitialUpdateFrame(CDocument* document, BOOL makeVisible) {
  // A frameset page's own frame view goes during the update; the frameset
  // view stays and hands the activation to its current frame view.
  if (makeVisible && framesetView_ && GetActiveView() != framesetView_) SetActiveView(framesetView_, FALSE);
  CMDIChildWnd::InitialUpdateFrame(document, makeVisible);
}

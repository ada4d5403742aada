/*
 * The page is looked up afresh on each call, and the result is null without a script page or an
 * active view.
 */
#include "styles-ui/dialogs/style_dialog_page.h"

#include "engine/view/view/corvel_view.h"
#include "script/runtime/js_interp.h"
#include "shell/app/frames/managers/active_frame.h"

CorvelDoc* StyleDialogPage() {
  if (CorvelDoc* page = GetJSCurrentDocument()) return page;
  CorvelView* view = GetActiveCorvelView();
  return view ? view->GetCorvelDocument() : nullptr;
}

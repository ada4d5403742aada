/*
 * Hands the action number in a registered message's wParam to the start page's operations.
 */
#include "shell/app/startpage/start_page_view.h"

#include "platform/win/windows/window.h"
#include "shell/app/startpage/start_page_ops.h"

namespace {

// Windows assigns the number at run time, so the message map refers to this variable.
const UINT g_startPageActionMessage = ::RegisterWindowMessageW(u"_start_page_action_");

}  // namespace

IMPLEMENT_DYNCREATE(StartPageView, CView)

BEGIN_MESSAGE_MAP(StartPageView, CView)
ON_REGISTERED_MESSAGE(g_startPageActionMessage, OnStartPageAction)
END_MESSAGE_MAP()

StartPageView::~StartPageView() { watchedPointers_.Free(); }

UINT StartPageView::ActionMessage() { return g_startPageActionMessage; }

LRESULT StartPageView::OnStartPageAction(WPARAM action, LPARAM) {
  // With no operations object found, the action is dropped.
  if (StartPageOps* ops = FindStartPageOps()) ops->RunPostedAction(static_cast<int>(action));
  return 0;
}

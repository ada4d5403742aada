/*
 * Names the focused area by trying candidates in a fixed order, the first match winning. The site
 * container comes first, then, when asked for, the panels found by climbing from the focused
 * window. After those the current document frame decides by its view kind, and only without such a
 * frame is the site window compared with the main window.
 */
#include "shell/app/frames/focus_area.h"

#include "engine/view/frame/corvel_frame.h"
#include "platform/afx/wnd.h"
#include "platform/win/input/window_input.h"
#include "platform/win/windows/window.h"
#include "shell/app/corvel_app.h"
#include "shell/app/frames/frame_neighbours.h"

namespace {

// The frame of the current document: the main window when it is one, else
// the active editor frame.
CorvelFrame* CurrentDocumentFrame() {
  // The cast gives null for a null window as well as for another type, so both cases go on to the
  // application's active frame.
  if (auto* frame = dynamic_cast<CorvelFrame*>(AfxGetMainWnd())) return frame;
  CorvelApp* app = GetCorvelApp();
  return app ? dynamic_cast<CorvelFrame*>(app->GetActiveFrame()) : nullptr;
}

}  // namespace

void GetFocusAreaName(CString& out, bool withPanels) {
  out.Empty();
  const HWND focus = GetFocus();
  if (!focus) return;
  FrameNeighbours& neighbours = GetFrameNeighbours();
  CWnd* site = neighbours.SiteContainer();
  // IsChild is false for the window itself, hence the separate comparison.
  if (site && site->m_hWnd && (site->m_hWnd == focus || IsChild(site->m_hWnd, focus))) {
    out = u"site";
    return;
  }
  if (withPanels) {
    // The climb starts at the focused window itself, and the nearest container with a nonempty
    // name wins.
    for (HWND at = focus; at; at = GetParent(at)) {
      CString name;
      if (neighbours.PanelContainerName(CWnd::FromHandle(at), name) && !name.IsEmpty()) {
        out = name;
        return;
      }
    }
  }
  out = u"none";
  if (CorvelFrame* frame = CurrentDocumentFrame()) {
    // A hidden frame leaves "none" and also skips the site window test below.
    if (frame->IsHidden()) return;
    switch (frame->ActiveViewKind()) {
      case FrameViewKind::Editing:
      case FrameViewKind::Frameset:
      case FrameViewKind::OtherDocument: out = u"document"; break;
      case FrameViewKind::Browser: out = u"browser"; break;
      default: break;
    }
    return;
  }
  CWnd* siteWindow = neighbours.SiteWindow();
  CWnd* main = AfxGetMainWnd();
  if (siteWindow && main && siteWindow->m_hWnd == main->m_hWnd) out = u"site";
}

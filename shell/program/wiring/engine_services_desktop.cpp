/*
 * Answers the questions that lower libraries have about the desktop and the running application.
 * Handles come in from outside, so they are matched to the program's own window objects first and
 * judged by class. Functions that need the application object look it up on each call and give a
 * neutral answer while there is none. Four tables are filled in place; the controls' table is
 * built as a local record and installed in one call.
 */
#include "shell/program/wiring/engine_services_desktop.h"

#include "engine/model/selection/rect_transform_services.h"
#include "engine/view/frame/corvel_frame.h"
#include "engine/view/frames/frameset_view.h"
#include "engine/view/head/corvel_header_view.h"
#include "engine/view/selection/view_gesture_services.h"
#include "engine/view/services/view_shell_services.h"
#include "engine/view/view/corvel_view.h"
#include "foundation/desktop/desktop_services.h"
#include "foundation/neighbours/app_neighbours.h"
#include "platform/afx/frame_wnd.h"
#include "platform/gdi/sys_colors.h"
#include "platform/gdi/wingdi.h"
#include "platform/res/resource_library.h"
#include "platform/win/input/activation.h"
#include "platform/win/input/window_input.h"
#include "platform/win/system/high_contrast.h"
#include "platform/win/system/system_info.h"
#include "shell/app/corvel_app.h"
#include "shell/controls/services/control_services.h"

namespace {

constexpr UINT kWiredLanguageText = 2101;

// A handle that belongs to one of the program's window objects is judged by that object's class.
// For any other handle, a live window without a parent counts as a frame.
bool WiredIsFrameWindow(HWND window) {
  if (CWnd* known = CWnd::FromHandlePermanent(window)) return dynamic_cast<CFrameWnd*>(known) != nullptr;
  return ::IsWindow(window) && ::GetParent(window) == nullptr;
}

// The active frame while it edits a page, else the page frame active last.
HWND WiredActiveEditorWindow() {
  CorvelApp* app = GetCorvelApp();
  if (!app) return nullptr;
  CFrameWnd* frame = app->GetActiveFrame();
  // The cast also fails for a null active frame, so both cases fall back to the last editor frame.
  if (!dynamic_cast<CorvelFrame*>(frame)) frame = app->GetLastEditorFrame();
  // The frame object can outlast its window, so a handle that no longer names a window is answered
  // with null.
  return frame && ::IsWindow(frame->m_hWnd) ? frame->m_hWnd : nullptr;
}

CString WiredInterfaceLanguage() {
  CorvelApp* app = GetCorvelApp();
  // The code set in the application wins; the text in the resources serves when it is empty or
  // there is no application yet.
  if (app && !app->uiLanguageCode.IsEmpty()) return app->uiLanguageCode;
  CString code;
  code.LoadString(kWiredLanguageText);
  return code;
}

// The return value tells whether the system answered, and on is written only then.
bool WiredQueryHighContrast(bool& on) {
  HIGHCONTRASTW contrast;
  if (!::SystemParametersInfo(SPI_GETHIGHCONTRAST, sizeof(contrast), &contrast, 0)) return false;
  on = (contrast.dwFlags & HCF_HIGHCONTRASTON) != 0;
  return true;
}

void WiredDrawRectangle(HDC dc, const RECT& r, const DrawPen& pen, const DrawBrush& brush, int rop2) {
  // Any style other than dotted or none is drawn solid.
  const int penStyle = pen.style == DrawPen::kDotted ? PS_DOT : pen.style == DrawPen::kNone ? PS_NULL : PS_SOLID;
  HPEN madePen = ::CreatePen(penStyle, 1, pen.color);
  // A hollow rectangle makes no brush and takes the stock null brush below. Only a brush made here
  // is deleted at the end.
  HBRUSH madeBrush = brush.hollow ? nullptr : ::CreateSolidBrush(brush.color);
  // The previous pen and brush are kept so that they can be selected again. A pen or brush must
  // not be deleted while a device context still has it selected, so the deletes come last.
  HGDIOBJ oldPen = ::SelectObject(dc, madePen);
  HGDIOBJ oldBrush = ::SelectObject(dc, madeBrush ? madeBrush : ::GetStockObject(NULL_BRUSH));
  const int oldRop = ::SetROP2(dc, rop2);
  ::Rectangle(dc, r.left, r.top, r.right, r.bottom);
  ::SetROP2(dc, oldRop);
  ::SelectObject(dc, oldBrush);
  ::SelectObject(dc, oldPen);
  if (madeBrush) ::DeleteObject(madeBrush);
  ::DeleteObject(madePen);
}

// A frameset's first frame view that edits, else the frame's own view.
CView* WiredFirstEditingView(CWnd* frame) {
  auto* page = dynamic_cast<CorvelFrame*>(frame);
  if (!page) return nullptr;
  if (CorvelFramesetView* frameset = page->GetFramesetView()) {
    for (CWnd* window : frameset->CollectFrameViews())
      if (auto* view = dynamic_cast<CorvelView*>(window)) return view;
    // A frameset without an editing view answers null and does not fall back to the frame's active
    // view.
    return nullptr;
  }
  // An active view of another kind, or none, gives null as well.
  return dynamic_cast<CorvelView*>(page->GetActiveView());
}

HRESULT WiredAddControlIdleHandler(IdleHandler* handler, int priority, IdleRegistration* out) {
  CorvelApp* app = GetCorvelApp();
  if (!app) return E_FAIL;
  // The node starts as null, so a failed registration hands null to the caller and not a stray
  // value.
  IdleNode* node = nullptr;
  const HRESULT result = app->AddIdleHandler(handler, priority, &node);
  // The registration is the node's address under another type, and WiredRemoveControlIdleHandler
  // casts it back. A caller that passes no out gets nothing to remove the handler with.
  if (out) *out = reinterpret_cast<IdleRegistration>(node);
  return result;
}

void WiredRemoveControlIdleHandler(IdleRegistration registration) {
  if (CorvelApp* app = GetCorvelApp()) app->RemoveIdleHandler(reinterpret_cast<IdleNode*>(registration));
}

}  // namespace

void WireDesktopServices() {
  DesktopServices& desktop = GetDesktopServices();
  desktop.queryHighContrast = WiredQueryHighContrast;
  desktop.systemColor = [](int index) { return static_cast<COLORREF>(::GetSysColor(index)); };
  desktop.foregroundWindow = [] { return ::GetForegroundWindow(); };
  desktop.isFrameWindow = WiredIsFrameWindow;

  AppNeighbours& app = GetAppNeighbours();
  app.activeEditorWindow = WiredActiveEditorWindow;
  app.interfaceLanguage = WiredInterfaceLanguage;

  RectTransformServices& rects = GetRectTransformServices();
  rects.drawRectangle = WiredDrawRectangle;
  // The high bit says that the key is down, the low bit that it is toggled. With Caps Lock on but
  // not pressed the state is 0x0001, and 0x0001 & 0x8000 is 0, so the key counts as up.
  rects.isKeyDown = [](int key) { return (::GetKeyState(key) & 0x8000) != 0; };

  GetViewShellServices().isHeadView = [](CWnd* window) { return dynamic_cast<CorvelHeaderView*>(window) != nullptr; };

  // Filled completely before InstallControlServices is called, so the controls do not see a
  // half-filled table.
  ControlServices controls;
  controls.addIdleHandler = WiredAddControlIdleHandler;
  controls.removeIdleHandler = WiredRemoveControlIdleHandler;
  controls.firstEditingView = WiredFirstEditingView;
  controls.resourceLibrary = [] { return AfxGetResourceHandle(); };
  controls.popupMenu = [](const char16_t* name) { return GestureFindContextMenu(CString(name)); };
  InstallControlServices(controls);
}

// Takes the tables in the reverse order of WireDesktopServices.
void UnwireDesktopServices() {
  ResetControlServices();
  GetViewShellServices().isHeadView = nullptr;
  RectTransformServices& rects = GetRectTransformServices();
  rects.drawRectangle = nullptr;
  rects.isKeyDown = nullptr;
  AppNeighbours& app = GetAppNeighbours();
  app.activeEditorWindow = nullptr;
  app.interfaceLanguage = nullptr;
  DesktopServices& desktop = GetDesktopServices();
  desktop.queryHighContrast = nullptr;
  desktop.systemColor = nullptr;
  desktop.foregroundWindow = nullptr;
  desktop.isFrameWindow = nullptr;
}

// The HTML view an extension panel shows its page in, as far as the panel
// uses it: a child window over the page's document that calls a page
// function by name and counts the script timers it has pending. The
// program's HTML page view installs its factory; until it does, a plain
// child window stands in that calls the functions through the script layer
// and keeps no timers.
#pragma once

#include <memory>

#include "platform/afx/wnd.h"
#include "platform/base/strings/cstring.h"

class CorvelDoc;

class PanelPageView {
 public:
  virtual ~PanelPageView() = default;
  // A visible child window without class name or title; false when it
  // cannot be made.
  virtual bool CreateChild(CWnd* parent, const RECT& rect, UINT id, CorvelDoc* document) = 0;
  virtual CWnd* Window() = 0;
  // No automatic scroll bars, the control-parent style, the first update
  // and one measuring of the page's layout.
  virtual void PrepareForPanel() = 0;
  // Without arguments; a function the page lacks is not called.
  virtual void CallPageFunction(const CString& name) = 0;
  virtual int PendingTimerCount() = 0;
  // Lays the page out at the window's width and answers its extent.
  virtual SIZE MeasureContent() = 0;
};

// Calls the page's function without arguments; a function the page lacks
// is not called.
void CallPanelPageFunction(CorvelDoc* document, const CString& name);

// The three construction options of the view, as the panel passes them.
using PanelPageViewFactory = std::unique_ptr<PanelPageView> (*)(int option1, int option2, int option3);
// Null restores the stand-in.
void SetPanelPageViewFactory(PanelPageViewFactory factory);
std::unique_ptr<PanelPageView> MakePanelPageView(int option1, int option2, int option3);

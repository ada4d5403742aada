// What the editing view takes from the application above it: the idle
// scheduler, the typing delay, the selection manager, the preferences it
// reads and the low-memory check. The application installs its functions at
// start-up; until then the neutral answer beside each slot applies, so a view
// made without an application still lays out and paints (it only lays out
// nothing in idle time).
#pragma once

#include "platform/base/strings/cstring.h"
#include "platform/base/system/windef.h"
#include "platform/base/system/winerror.h"

class CorvelDoc;
class CorvelSelectionManager;
class IdleHandler;
struct RunRange;
struct EncodingFonts;

// A registration in the application's idle queue.
using ViewIdleNode = void*;

struct ViewServices {
  // Registers the handler at the priority (E_FAIL, node null).
  HRESULT (*addIdleHandler)(IdleHandler* handler, int priority, ViewIdleNode* node) = nullptr;
  HRESULT (*removeIdleHandler)(ViewIdleNode node) = nullptr;
  // (E_FAIL, old priority unchanged).
  HRESULT (*setIdlePriority)(ViewIdleNode node, int priority, int* oldPriority) = nullptr;
  // Holds idle work back for a while after a typed character (nothing).
  void (*setTypingDelay)(DWORD delayMs) = nullptr;
  // The application's selection manager (none: views refuse their window).
  CorvelSelectionManager* (*selectionManager)() = nullptr;
  // A per-user setting (the default).
  int (*getProfileInt)(LPCTSTR group, LPCTSTR key, int defaultValue) = nullptr;
  CString (*getProfileString)(LPCTSTR group, LPCTSTR key, LPCTSTR defaultValue) = nullptr;
  // The font preferences of a code page (the layout's defaults).
  void (*encodingFonts)(int codePage, EncodingFonts* fonts) = nullptr;
  // Idle layout of a view found nothing left to do (nothing).
  void (*checkLowMemory)() = nullptr;
  // The wait cursor: 1 begins, -1 ends (nothing).
  void (*waitCursor)(int code) = nullptr;
  // A paint found no offscreen bitmap: warn the user once the current
  // message is done (nothing).
  void (*scheduleLowMemoryWarning)() = nullptr;
  // A view of a page goes away: the application's view-closing callbacks
  // (nothing).
  void (*viewClosing)(void* view) = nullptr;
  // The application's mouse-tracking mode (0, none) and switching it off,
  // which ends a drawing tool (nothing).
  int (*trackingMode)() = nullptr;
  void (*endTracking)() = nullptr;
  // A drawing tool's gesture ended with the rectangle drawn (empty when
  // none); final ends the tool, else it stays for another rectangle (final
  // ends it through endTracking).
  void (*finishTracking)(const RECT& drawn, bool final) = nullptr;
  // The view's layout reached the end of its page: the plug-in services are
  // told (nothing).
  void (*layoutComplete)(void* view) = nullptr;
  // Runs a command of the page scripts by name; keep, when given, is a
  // range of the document whose runs the script may move: it is kept
  // through handles and answered whether both its runs still exist
  // (nothing run, false).
  bool (*runPageCommand)(const char16_t* name, CorvelDoc* document, RunRange* keep) = nullptr;
  // The markup the current drawing tool puts into what it draws (none).
  CString (*drawingToolContent)() = nullptr;
  // The floating panels take input again once a design pane has the focus
  // (nothing).
  void (*enableFloatingPanels)() = nullptr;
  // The render flags of invisible elements the preferences show when
  // wanted: their bits with 0x80000000, 0 when the preferences suppress
  // them (0x80000000 when wanted, else 0).
  DWORD (*invisiblesMask)(bool wanted) = nullptr;
};

ViewServices& GetViewServices();

// The calls through the installed services, with the neutral answers.
HRESULT ViewAddIdleHandler(IdleHandler* handler, int priority, ViewIdleNode* node);
HRESULT ViewRemoveIdleHandler(ViewIdleNode node);
HRESULT ViewSetIdlePriority(ViewIdleNode node, int priority, int* oldPriority);
void ViewSetTypingDelay(DWORD delayMs);
CorvelSelectionManager* ViewSelectionManager();
int ViewProfileInt(LPCTSTR group, LPCTSTR key, int defaultValue);
CString ViewProfileString(LPCTSTR group, LPCTSTR key, LPCTSTR defaultValue);
void ViewEncodingFonts(int codePage, EncodingFonts* fonts);
void ViewCheckLowMemory();
void ViewWaitCursor(int code);
void ViewScheduleLowMemoryWarning();
void ViewNotifyClosing(void* view);
int ViewTrackingMode();
void ViewEndTracking();
void ViewFinishTracking(const RECT& drawn, bool final);
void ViewNotifyLayoutComplete(void* view);
bool ViewRunPageCommand(const char16_t* name, CorvelDoc* document, RunRange* keep);
CString ViewDrawingToolContent();
void ViewEnableFloatingPanels();
DWORD ViewInvisiblesMask(bool wanted);

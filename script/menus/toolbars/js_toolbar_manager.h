// The owner of every toolbar of the program but the insert bar: it reads the
// XML files of the configuration folder's "Toolbars" folder once into
// toolbar definitions holding their items, keeps them by id and in reading
// order, and owns the document the items' inline scripts run in.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/memory/ref_counted.h"
#include "platform/base/collections/afxcoll.h"
#include "platform/base/strings/cstring.h"
#include "script/menus/toolbars/js_toolbar_item.h"

class CFrameWnd;
class CWnd;
class CachedCorvelDoc;
class CorvelDoc;
class JSToolbarManager;
class JSToolbarWnd;
class JSToolbarWndList;
struct Run;

// Where a toolbar's windows are made (bits).
enum ToolbarContainer : int {
  kToolbarInMainWindow = 1,
  kToolbarInDocumentFrames = 2,
  kToolbarOnRequest = 4,
};

enum ToolbarPosition : int {
  kToolbarTop = 0,
  kToolbarBelow = 1,
  kToolbarFloating = 2,
};

// One toolbar definition.
class JSToolbar {
 public:
  JSToolbar(JSToolbarManager& manager, int order) : manager(manager), order(order) {}

  JSToolbarManager& manager;
  CString id;
  CString label;
  int container = kToolbarInMainWindow;
  std::vector<SmartPointer<JSToolbarItem>> items;
  bool initiallyVisible = true;
  int initialPosition = kToolbarTop;
  CString relativeTo;
  int order;
  bool gradientBackground = false;
};

// What reloading needs of the frames: their toolbar windows destroyed
// before the definitions go, and made again once the files are read. Until
// the frames install them nothing is done.
struct ToolbarFrameServices {
  void (*destroyToolbarWindows)() = nullptr;
  void (*createToolbarWindows)() = nullptr;
};
ToolbarFrameServices& GetToolbarFrameServices();

class JSToolbarManager {
 public:
  JSToolbarManager();
  ~JSToolbarManager();
  JSToolbarManager(const JSToolbarManager&) = delete;
  JSToolbarManager& operator=(const JSToolbarManager&) = delete;

  // Reads every toolbar file of the configuration folder.
  void LoadToolbarFiles();
  // Destroys the windows, forgets every definition and reads the files again.
  void ReloadToolbars();

  // Empty when there is no toolbar of that id.
  CString GetToolbarLabel(const CString& id) const;
  // Appends the ids in reading order.
  void GetToolbarIdArray(CStringArray& ids) const;
  const JSToolbar* FindToolbar(const CString& id) const;
  const std::vector<CString>& ToolbarOrder() const { return order_; }

  // The item of that id among those of the file being read.
  SmartPointer<JSToolbarItem> FindItem(const CString& id) const;
  // Replaces an item stored under the same id.
  void AddItem(JSToolbarItem* item);

  // The document the items' inline scripts run in, and whether their
  // script errors are shown (always).
  CorvelDoc* ParseDocument() const;
  bool ShowErrors() const { return showErrors_ != 0; }
  bool IgnorePositions() const { return ignorePositions_; }
  // The flag off, and "Ignore Positions" written as false.
  void ResetIgnorePositions();

  // The toolbar windows of a frame: one for every definition, in toolbar
  // order, whose container has a bit in the mask, made in the parent with
  // control ids from the counter and with their saved hidden items.
  std::unique_ptr<JSToolbarWndList> CreateToolbarWindows(CFrameWnd* frame, CWnd* parent, int containerMask,
                                                         UINT& controlIds, bool documentBound, bool dockable);
  // The frame docks at the top and bottom, and its docked, document-bound
  // toolbars are made in it.
  std::unique_ptr<JSToolbarWndList> CreateFrameToolbars(CFrameWnd* frame, int containerMask, UINT& controlIds);
  // The window of that toolbar whatever its container, in no list (the
  // caller owns it); null when the id names no toolbar or the window
  // cannot be made.
  JSToolbarWnd* CreateToolbarWindow(const CString& id, CWnd* parent, const RECT* rect, bool documentBound,
                                    bool dockable, UINT controlId, DWORD barStyle, bool showLabels);

 private:
  void ParseToolbarFile(const CString& name, const CString& path, bool include);
  // 1 to walk into the element's children, 2 to skip them.
  int ReadToolbarFileElement(Run* element);
  std::unique_ptr<JSToolbar> ReadToolbarElement(Run* element, int order);
  // Makes the item of an item element and keeps it unless its id is taken;
  // null when it was discarded.
  JSToolbarItem* ReadItemElement(Run* element);
  void Free();

  std::vector<CString> order_;
  std::map<std::u16string, std::unique_ptr<JSToolbar>> toolbars_;
  std::map<std::u16string, SmartPointer<JSToolbarItem>> items_;
  std::unique_ptr<CachedCorvelDoc> parseDocument_;
  int showErrors_ = 1;
  bool includeMode_ = false;
  int toolbarCounter_ = 0;
  CString currentFile_;
  bool ignorePositions_ = false;
};

// What a container needs of the dock that stacks it and of the panel
// manager. The docks and the manager implement these; until they are
// installed the container works alone (no layout passes, no manager).
#pragma once

#include <vector>

#include "platform/base/strings/cstring.h"
#include "platform/base/system/windef.h"

class CFloaterContainer;
class CFloaterFrame;
class CWnd;

// Layout modes a container asks its dock for.
enum DockLayoutMode {
  kDockLayoutExpand = 2,
  kDockLayoutCollapse = 3,
  kDockLayoutResize = 4,
  kDockLayoutHide = 5,
  kDockLayoutMaximize = 6,
};

class PanelDockSite {
 public:
  // The pass is about the container (may be null).
  virtual void RecalcLayout(CFloaterContainer* container, int mode) = 0;
  virtual int ContainerCount() = 0;
  virtual CFloaterContainer* PrevVisibleContainer(CFloaterContainer* container) = 0;
  virtual CFloaterContainer* NextVisibleContainer(CFloaterContainer* container) = 0;
  virtual bool HasSplitterAbove(CFloaterContainer* container) = 0;
  virtual void BeginSplitDrag(CFloaterContainer* container, POINT screen) = 0;
  virtual bool IsFloating() = 0;

 protected:
  virtual ~PanelDockSite() = default;
};

class PanelManagerSite {
 public:
  virtual bool HasContainerFor(int panelId) = 0;
  virtual void RemoveFloater(CFloaterFrame* panel) = 0;
  virtual void ShowFloater(int panelId, int mode, const CString& label) = 0;
  virtual void RemoveContainer(CFloaterContainer* container) = 0;
  virtual bool IsPanelOnTop(int panelId) = 0;
  // Moves the keyboard focus to the next (or previous) dock.
  virtual void FocusDock(bool next) = 0;
  // The panel sits in a floating frame the manager hid.
  virtual bool IsInHiddenFloatingFrame(CFloaterFrame* panel) = 0;
  // The groups by name, sorted; the container of a group name, made with
  // its panel when create is set and the group has none yet.
  virtual void BuildGroupNameList(std::vector<CString>& names) = 0;
  virtual CFloaterContainer* FindContainerByName(const CString& name, bool create) = 0;
  // Makes the panel of the id anew in the container; null on failure.
  virtual CFloaterFrame* CreateFloater(int panelId, CFloaterContainer* container) = 0;
  // Destroys a floating frame whose dock emptied (the dock with it).
  virtual void RemoveMiniFrame(CWnd* frame) = 0;
  // A floating frame that went with its owner window is forgotten.
  virtual void ForgetMiniFrame(CWnd*) {}
  // Every container, in the order they were made.
  virtual void GetContainers(std::vector<CFloaterContainer*>& containers) = 0;

 protected:
  virtual ~PanelManagerSite() = default;
};

// Null removes it.
void SetPanelManagerSite(PanelManagerSite* manager);
PanelManagerSite* GetPanelManagerSite();

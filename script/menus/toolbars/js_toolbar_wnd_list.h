// The script toolbars of one frame: the toolbar windows made for it from the
// definitions whose container matches, by id. The list docks and floats them
// in their declared order and places, shows and hides them (also the
// floating ones when a document frame loses or regains activity), changes
// item attributes and the label switch for scripts, and saves the layout.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/strings/cstring.h"

class CFrameWnd;
class CWnd;
class JSToolbarManager;
class JSToolbarWnd;

// The top dock bar, where the toolbars dock.
constexpr UINT kTopDockBarId = 59419;
// Each floating toolbar opens this far right and down of the one before.
constexpr int kFloatingToolbarStep = 30;

class JSToolbarWndList {
 public:
  // The manager's ignore-positions preference is reset by a save.
  JSToolbarWndList(CFrameWnd* frame, bool dockable, JSToolbarManager* manager = nullptr)
      : frame_(frame), manager_(manager), dockable_(dockable) {}
  ~JSToolbarWndList();
  JSToolbarWndList(const JSToolbarWndList&) = delete;
  JSToolbarWndList& operator=(const JSToolbarWndList&) = delete;

  // The list owns the window; a later one of the same id takes the id
  // (the earlier one stays the list's until DestroyAll).
  void Add(JSToolbarWnd* toolbar);
  JSToolbarWnd* FindToolbar(const CString& id) const;
  bool IsToolbarVisible(const CString& id) const;
  void ShowToolbar(const CString& id, bool show, bool updateFirst, bool noFrameLayout);
  void SetShowLabels(bool show);
  bool ShowLabels() const { return showLabels_; }
  // "image", "overImage", "disabledImage" and "tooltip" (any case); other
  // names do nothing.
  void SetItemAttribute(const CString& toolbarId, const CString& itemId, const CString& name, const CString& value);
  // Every item of every toolbar, at once.
  void UpdateAll();

  // A frame showing its toolbars the first time: all arranged, then the
  // saved label switch.
  void ApplyInitialLayout();
  // A document frame's first layout: that of a visible neighbour frame
  // (neither minimised nor maximised) when there is one, else the initial
  // layout.
  void ApplyFirstLayout(CFrameWnd* neighbour, const JSToolbarWndList* neighbourList);
  // Docks and floats by declared order and position; with onlyNotYetShown
  // the toolbars shown before keep their place.
  void ArrangeToolbars(bool onlyNotYetShown);
  // The arrangement of another frame (and the label switch of its list).
  void CopyDockState(CFrameWnd* other, const JSToolbarWndList* otherList);
  // A document frame losing (false) or regaining (true) activity.
  void ShowFloatingToolbars(bool show);
  void SaveLayout(int container);
  void DestroyAll();

  const std::vector<JSToolbarWnd*>& CreationOrder() const { return creationOrder_; }

 private:
  // The toolbars in the order they dock in: by declared order, "below"
  // ones after the toolbar they name.
  std::vector<JSToolbarWnd*> DockingSequence(const std::vector<JSToolbarWnd*>& sorted) const;
  void DockInOrder(const std::vector<JSToolbarWnd*>& sequence, bool onlyNotYetShown);
  void FloatToolbar(JSToolbarWnd& toolbar, CWnd*& previous);
  void ShowParentIfHidden(JSToolbarWnd& toolbar);

  CFrameWnd* frame_;
  JSToolbarManager* manager_;
  std::vector<std::unique_ptr<JSToolbarWnd>> owned_;
  std::map<std::u16string, JSToolbarWnd*> toolbars_;
  std::map<std::u16string, int> savedVisibility_;
  std::vector<JSToolbarWnd*> creationOrder_;
  bool showLabels_ = true;
  bool noSavedVisibility_ = true;
  bool dockable_;
};

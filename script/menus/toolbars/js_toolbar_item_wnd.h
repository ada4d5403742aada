// The window of one item of a toolbar window: a control of the program's
// control library or of the framework joined with this interface, through
// which the toolbar window measures, places, shows, updates and activates
// it. A separator has no control and is this object alone.
#pragma once

#include "foundation/memory/ref_counted.h"
#include "platform/base/system/windef.h"
#include "script/menus/toolbars/js_toolbar_item.h"

class CButtonBitmapMasked;
class CWnd;
class CorvelDoc;
class JSToolbarWnd;

// Group positions: alone, first, middle, last, member without a joined
// neighbour yet.
enum ToolbarGroupPosition : int {
  kGroupAlone = 0,
  kGroupFirst = 1,
  kGroupMiddle = 2,
  kGroupLast = 3,
  kGroupMember = 4,
};

// Button styles and background of the program's picture buttons.
inline constexpr int kBeveledButtonStyle = 5;
inline constexpr int kFlatButtonStyle = 6;
inline constexpr int kJoinedButtonStyle = 7;
inline constexpr int kButtonFaceBackground = 1;
// The picture size of a button whose picture cannot be had.
inline constexpr SIZE kNoPictureSize = {16, 16};

class JSToolbarItemWnd {
 public:
  JSToolbarItemWnd(JSToolbarItem* item, JSToolbarWnd* toolbar, UINT controlId, bool transparent, bool showLabel);
  virtual ~JSToolbarItemWnd();
  JSToolbarItemWnd(const JSToolbarItemWnd&) = delete;
  JSToolbarItemWnd& operator=(const JSToolbarItemWnd&) = delete;

  // The common part: whether the item is shown.
  virtual void Update(CorvelDoc* document, bool showErrors);
  virtual void RefreshLabel() {}
  // In the toolbar window's client coordinates.
  virtual void GetWindowRect(RECT* rect);
  virtual void MoveWindow(const RECT& rect);
  virtual CWnd* GetWnd() = 0;
  virtual bool IsVisible();
  virtual void Show(bool show);
  virtual bool DrawsOwnLabel() { return false; }
  virtual void Disable();
  virtual void Execute() {}
  virtual void SetPendingRect(const RECT& rect) { pendingRect_ = rect; }
  virtual RECT GetPendingRect() { return pendingRect_; }
  // With click, the kinds that are pressed get a left-button-down; every
  // other case runs Execute.
  virtual void Activate(bool click);
  virtual void SetGroupPosition(int position) { groupPosition_ = position; }
  virtual int GetGroupPosition() { return groupPosition_; }
  virtual bool IsSeparator() { return false; }
  virtual BOOL CreateWnd(CWnd* parent) = 0;

  SmartPointer<JSToolbarItem> GetItem() const { return item_; }
  JSToolbarItem& Item() const { return *item_; }
  JSToolbarWnd* Toolbar() const { return toolbar_; }
  UINT ControlId() const { return controlId_; }
  bool Shown() const { return shown_; }
  void SetShown(bool shown) { shown_ = shown; }
  bool ShowLabel() const { return showLabel_; }
  void SetShowLabel(bool show) { showLabel_ = show; }
  bool Transparent() const { return transparent_; }

 protected:
  // Runs the item's command with the toolbar's browser current.
  bool RunCommand(const CString* argument);
  // Gives the focus back to the document unless the primary button is held
  // (a press elsewhere is taking it).
  void FocusDocumentUnlessMouseDown();
  // Gives the control the transparent extended style when the toolbar has
  // a gradient background.
  void ApplyTransparent();
  // The UI font 0, bold when the item asks for a bold label.
  HFONT ItemFont() const;
  // The size of the item's main picture; false when it has none.
  bool MainImageSize(SIZE& size) const;
  // Makes `button` the item's owner-drawn button at its picture's size
  // (kNoPictureSize without one), with its pictures, font, caption, style
  // and face; `picture` tells whether the item has a picture.
  BOOL CreatePictureButton(CButtonBitmapMasked& button, CWnd* parent, int style, bool& picture);

 private:
  JSToolbarWnd* toolbar_;
  SmartPointer<JSToolbarItem> item_;
  UINT controlId_;
  bool shown_ = true;
  bool showLabel_;
  bool transparent_;
  int groupPosition_ = kGroupAlone;
  RECT pendingRect_{0, 0, 0, 0};
};

// The window of the item's kind, its control made as a child of the
// toolbar window; null for a kind above the static text or when the control
// cannot be made.
JSToolbarItemWnd* CreateToolbarItemWnd(JSToolbarItem* item, JSToolbarWnd* toolbar, UINT controlId, bool transparent,
                                       bool showLabel);

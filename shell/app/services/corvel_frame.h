// The document frame of the editor as the application object sees it: the
// queries the application's services combine. The frame code derives the
// real frame from it; until then tests derive their own.
#pragma once

#include "platform/afx/mdi.h"

class CZCorvelDoc;

// What the frame's active view is.
enum class FrameViewKind : int {
  None = 0,
  Editing = 1,      // a CorvelView
  Frameset = 2,     // the frameset view
  OtherDocument = 3,  // the frame's other document view kind (source, preview)
};

class CorvelFrame : public CMDIChildWnd {
  DECLARE_DYNAMIC(CorvelFrame)

 public:
  // A frame kept alive but not shown to the user (a page opened for a
  // script or a template).
  virtual BOOL IsHidden() const { return !IsWindowVisible(); }
  virtual FrameViewKind ActiveViewKind() const { return FrameViewKind::None; }
  // The document of the active view; null without one.
  virtual CZCorvelDoc* ActiveViewDocument() const { return nullptr; }
  // The frame's document view exists and is a CorvelView.
  virtual BOOL DocumentViewIsEditing() const { return FALSE; }
  // The document of the frame's document view; null without one.
  virtual CZCorvelDoc* DocumentViewDocument() const { return nullptr; }
  // The auxiliary (second) view: exists, answers its special-view query,
  // allows opening in the frame.
  virtual BOOL HasAuxiliaryView() const { return FALSE; }
  virtual BOOL AuxiliaryViewIsSpecial() const { return FALSE; }
  virtual BOOL AuxiliaryViewAllowsOpenInFrame() const { return TRUE; }
  // The document is shown by a frameset view of this frame.
  virtual BOOL IsHeldByFramesetView(CZCorvelDoc*) const { return FALSE; }
  // The hint shown in the frame's status area (empty clears it).
  virtual void SetStatusHint(const CString& text) { statusHint = text; }

  CString statusHint;
};

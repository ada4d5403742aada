// The framework's drag and drop: COleDropTarget makes a window a drop
// target (its virtuals get the data, key state and client point; a view's
// own drag handlers answer by default), COleDataSource offers data to the
// clipboard or to a drag.
#pragma once

#include <memory>

#include "platform/afx/ole_data_object.h"
#include "platform/afx/wnd.h"
#include "platform/win/clipboard/drag_drop.h"

using DROPEFFECT = DWORD;

class COleDropTarget : public CCmdTarget {
  DECLARE_DYNAMIC(COleDropTarget)

 public:
  COleDropTarget();
  ~COleDropTarget() override;

  // FALSE when the window is a drop target already.
  BOOL Register(CWnd* pWnd);
  virtual void Revoke();

  // By default a view's handlers of the same names answer; other windows
  // take nothing.
  virtual DROPEFFECT OnDragEnter(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point);
  virtual DROPEFFECT OnDragOver(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point);
  virtual void OnDragLeave(CWnd* pWnd);
  virtual BOOL OnDrop(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropEffect, CPoint point);
  // -1: not handled here, OnDrop is asked.
  virtual DROPEFFECT OnDropEx(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropDefault, DROPEFFECT dropList,
                              CPoint point);

 private:
  class Adapter;
  std::unique_ptr<Adapter> adapter_;
  HWND hwnd_ = nullptr;
};

class COleDataSource : public CCmdTarget {
  DECLARE_DYNAMIC(COleDataSource)

 public:
  // Takes the block over.
  void CacheGlobalData(CLIPFORMAT cfFormat, HGLOBAL hGlobal) { data_.SetData(cfFormat, hGlobal); }
  // Offers the format; OnRenderGlobalData makes it when a target asks.
  void DelayRenderData(CLIPFORMAT cfFormat);
  // *block, when not null, is memory the target offers to fill; otherwise
  // the source makes a new block there. FALSE: nothing rendered.
  virtual BOOL OnRenderGlobalData(CLIPFORMAT, HGLOBAL*) { return FALSE; }
  void Empty();
  // Puts a copy of everything on the clipboard.
  void SetClipboard() { data_.SetClipboard(); }
  // The effect the drop took, DROPEFFECT_NONE when cancelled.
  DROPEFFECT DoDragDrop(DROPEFFECT dwEffects = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK);
  const DataObject& Data() const { return data_; }

 private:
  DataObject data_;
};

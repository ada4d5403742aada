/*
 * Connects a window's drag and drop registration to overridable handlers, and offers data to a
 * drag. A nested adapter receives the layer's calls, wraps the data and a client-area point, and
 * asks the owning target, whose default handlers hand the question to the CView behind the window.
 * Register starts the pairing and Revoke ends it before the adapter is destroyed. The data source
 * keeps its formats in one data object, some of them rendered on request.
 */
#include "platform/afx/ole_drop_target.h"

#include "platform/afx/view.h"

IMPLEMENT_DYNAMIC(COleDropTarget, CCmdTarget)
IMPLEMENT_DYNAMIC(COleDataSource, CCmdTarget)

// Turns the layer's drop-target calls into the framework's virtuals, with
// the data attached to a COleDataObject and points in the window's client
// area.
class COleDropTarget::Adapter : public IDropTarget {
 public:
  Adapter(COleDropTarget& owner, HWND hwnd) : owner_(owner), hwnd_(hwnd) {}

  HRESULT DragEnter(const DataObject* pDataObj, DWORD grfKeyState, POINTL pt, DWORD* pdwEffect) override {
    data_.Attach(pDataObj);
    *pdwEffect &= owner_.OnDragEnter(CWnd::FromHandle(hwnd_), &data_, grfKeyState, Client(pt));
    return S_OK;
  }
  HRESULT DragOver(DWORD grfKeyState, POINTL pt, DWORD* pdwEffect) override {
    *pdwEffect &= owner_.OnDragOver(CWnd::FromHandle(hwnd_), &data_, grfKeyState, Client(pt));
    return S_OK;
  }
  HRESULT DragLeave() override {
    owner_.OnDragLeave(CWnd::FromHandle(hwnd_));
    data_.Release();
    return S_OK;
  }
  // The incoming *pdwEffect holds the effects the source allows; the outgoing one is what was
  // done. With copy and move allowed and a handler answering copy, the mask leaves copy.
  HRESULT Drop(const DataObject* pDataObj, DWORD grfKeyState, POINTL pt, DWORD* pdwEffect) override {
    data_.Attach(pDataObj);
    CWnd* wnd = CWnd::FromHandle(hwnd_);
    const CPoint point = Client(pt);
    // The effect the last move chose, asked again for this point.
    const DROPEFFECT effect = owner_.OnDragOver(wnd, &data_, grfKeyState, point) & *pdwEffect;
    DROPEFFECT done = owner_.OnDropEx(wnd, &data_, effect, *pdwEffect, point);
    // A -1 from OnDropEx means it did not handle the drop, so OnDrop is asked, and only when an
    // effect is left. Other answers from OnDropEx are final.
    if (done == static_cast<DROPEFFECT>(-1))
      done = effect != DROPEFFECT_NONE && owner_.OnDrop(wnd, &data_, effect, point) ? effect : DROPEFFECT_NONE;
    *pdwEffect = done;
    data_.Release();
    return S_OK;
  }

 private:
  CPoint Client(POINTL pt) const {
    POINT p{pt.x, pt.y};
    ::ScreenToClient(hwnd_, &p);
    return CPoint(p);
  }

  COleDropTarget& owner_;
  HWND hwnd_;
  COleDataObject data_;
};

COleDropTarget::COleDropTarget() = default;

// A virtual call in a destructor stays in this class, so a derived Revoke does not run here.
COleDropTarget::~COleDropTarget() { Revoke(); }

BOOL COleDropTarget::Register(CWnd* pWnd) {
  // A set adapter_ means registered, so one target serves one window at a time.
  if (!pWnd || !pWnd->m_hWnd || adapter_) return FALSE;
  auto adapter = std::make_unique<Adapter>(*this, pWnd->m_hWnd);
  // On failure the local adapter is freed and the members stay unset, so Register can be tried
  // again.
  if (FAILED(::RegisterDragDrop(pWnd->m_hWnd, adapter.get()))) return FALSE;
  adapter_ = std::move(adapter);
  hwnd_ = pWnd->m_hWnd;
  return TRUE;
}

void COleDropTarget::Revoke() {
  if (!adapter_) return;
  ::RevokeDragDrop(hwnd_);
  adapter_.reset();
  hwnd_ = nullptr;
}

DROPEFFECT COleDropTarget::OnDragEnter(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) {
  // The wrapper passed in may be a temporary one; the permanent map gives the object whose real
  // class the cast can test.
  auto* view = dynamic_cast<CView*>(CWnd::FromHandlePermanent(pWnd->m_hWnd));
  return view ? view->OnDragEnter(pDataObject, dwKeyState, point) : DROPEFFECT_NONE;
}

DROPEFFECT COleDropTarget::OnDragOver(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) {
  auto* view = dynamic_cast<CView*>(CWnd::FromHandlePermanent(pWnd->m_hWnd));
  return view ? view->OnDragOver(pDataObject, dwKeyState, point) : DROPEFFECT_NONE;
}

void COleDropTarget::OnDragLeave(CWnd* pWnd) {
  if (auto* view = dynamic_cast<CView*>(CWnd::FromHandlePermanent(pWnd->m_hWnd))) view->OnDragLeave();
}

BOOL COleDropTarget::OnDrop(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropEffect, CPoint point) {
  auto* view = dynamic_cast<CView*>(CWnd::FromHandlePermanent(pWnd->m_hWnd));
  return view ? view->OnDrop(pDataObject, dropEffect, point) : FALSE;
}

DROPEFFECT COleDropTarget::OnDropEx(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropDefault,
                                    DROPEFFECT dropList, CPoint point) {
  auto* view = dynamic_cast<CView*>(CWnd::FromHandlePermanent(pWnd->m_hWnd));
  return view ? view->OnDropEx(pDataObject, dropDefault, dropList, point) : static_cast<DROPEFFECT>(-1);
}

void COleDataSource::Empty() { data_.Clear(); }

void COleDataSource::DelayRenderData(CLIPFORMAT cfFormat) {
  // The callback holds this source's address. It passes an empty block, so OnRenderGlobalData must
  // make a new one.
  data_.SetDelayed(cfFormat, [this](UINT format) {
    HGLOBAL block = nullptr;
    return OnRenderGlobalData(static_cast<CLIPFORMAT>(format), &block) ? block : nullptr;
  });
}

DROPEFFECT COleDataSource::DoDragDrop(DROPEFFECT dwEffects) { return ::DoDragDrop(data_, dwEffects); }

// CorvelHeaderView: the narrow pane of the document frame that shows the
// page's HEAD as a strip of icons, one CorvelHeaderElement per element.
// Clicking an icon selects that element in the document so the property
// panels can edit it; the pane cuts, copies, pastes and deletes whole head
// elements, undoes and redoes, and rebuilds itself after edits that touch
// the head.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "engine/model/history/edit_listener.h"
#include "engine/model/positions/run_pos.h"
#include "engine/model/selection/selection_manager.h"
#include "foundation/drawing/scroll_view32.h"
#include "platform/afx/ole_drop_target.h"
#include "platform/base/objects/cobject.h"
#include "shell/controls/bitmaps/resource_bitmap.h"

class CorvelDoc;
class CorvelSelectionManager;
struct EditListenerNode;

class CorvelHeaderElement : public CObject {
 public:
  Run* startRun = nullptr;
  Run* endRun = nullptr;
  CResourceBitmap* icon = nullptr;  // the view's icon caches own it
  int x = 0;
  int y = 0;
  int width = 28;  // -1: the icon's
  int height = 18;

  // From the start run's beginning to the end run's end.
  void GetRange(RunRange& out) const;
  SIZE GetSize() const;
  RECT GetRect() const;
  bool HitTest(POINT point) const;
  bool ContainsRange(const RunRange& range) const;
  bool IsVisible(CDC* dc) const;
  void Draw(CDC* dc) const;
  void DrawSelected(CDC* dc) const;
};

class CorvelHeaderView : public CScrollView32,
                         public EditListener,
                         public ICorvelSelectionProvider,
                         public ICorvelSelectionListener {
  DECLARE_DYNCREATE(CorvelHeaderView)

 public:
  CorvelHeaderView();
  ~CorvelHeaderView() override;

  void SetDocument(CorvelDoc* doc);
  CorvelDoc* GetHeaderDocument() const { return document_; }
  void Rebuild();
  void LayoutElements();
  void ClearElements();
  // The range to reselect after an edit, else the selected element's, else
  // an insertion point at the end of the head.
  void GetCurrentRange(RunRange& out) const;
  CorvelHeaderElement* ElementAt(POINT point) const;
  int IndexOf(const CorvelHeaderElement* element) const;
  void SelectElement(CorvelHeaderElement* element);
  bool IsElementLocked(const CorvelHeaderElement* element) const;
  CResourceBitmap* GetElementIcon(Run* run);
  CResourceBitmap* GetKindIcon(int kind);
  // The visual aids the head shows custom tags under: the editor's
  // preference word while visual aids are on and not all hidden, else 0.
  DWORD GetVisualAidFlags() const;
  int ElementCount() const { return static_cast<int>(elements_.size()); }
  CorvelHeaderElement* GetElement(int index) const { return elements_[static_cast<size_t>(index)].get(); }
  CorvelHeaderElement* GetSelectedElement() const { return selected_; }

  // Edit listening.
  int OnEditBegin(const RunRange& range, const EditDescriptor* descriptor) override;
  int OnRangeChanged(const RunRange& range, int opcode) override;
  int OnRangeWillChange(const RunRange& range, int opcode) override;
  int OnSelectionCommitted(const RunRange& range) override;
  int OnEditEnd() override;
  int OnDeferredRefresh() override { return 0; }
  int OnRefresh(int argument, int value) override;

  // ---- the program's selection: the head element's range, and the
  // element of a selection made elsewhere in the head ----
  HRESULT QuerySelection(DWORD* kind, RunRange* range, HWND* window) override;
  void SelectionChanged(DWORD changes, ICorvelSelection* selection) override;
  bool IsRegisteredProvider() const { return providerEntry_ != nullptr; }

  // ---- dropping before or after an element ----
  DWORD OnDragEnter(COleDataObject* data, DWORD keyState, CPoint point) override;
  DWORD OnDragOver(COleDataObject* data, DWORD keyState, CPoint point) override;
  void OnDragLeave() override;
  BOOL OnDrop(COleDataObject* data, DWORD effect, CPoint point) override;
  // The element a drop at the client point goes before (the count after
  // the last), and where the caret shows; -1 when the view is empty.
  int DropIndexAt(POINT client, POINT* caret) const;
  int GetDropIndex() const { return dropIndex_; }

  void DrawView(CDC32* dc) override;
  void OnInitialUpdate() override;
  void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) override;

 protected:
  int OnCreate(LPCREATESTRUCT cs) override;
  void OnDestroy() override;
  void OnSize(UINT nType, int cx, int cy) override;
  BOOL OnEraseBkgnd(CDC* pDC) override;
  void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) override;
  void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
  void OnLButtonDown(UINT nFlags, CPoint point) override;
  void OnMouseMove(UINT nFlags, CPoint point) override;
  void OnSetFocus(CWnd* pOldWnd) override;
  void OnHeadCopy();
  void OnHeadCut();
  void OnHeadPaste();
  void OnHeadDelete();
  void OnHeadUndo();
  void OnHeadRedo();
  void OnUpdateHeadHistory(CCmdUI* ui);
  void OnUpdateDisabledHere(CCmdUI* ui);

  DECLARE_MESSAGE_MAP()

 private:
  // Cut or delete the selected element; the element now at its place (or
  // the last) is selected afterwards.
  void RemoveSelected(bool cut);
  void ListenTo(CorvelDoc* doc);
  void InvalidateElement(const CorvelHeaderElement* element);
  bool RegisterWithSelectionManager();
  void UnregisterFromSelectionManager();
  void NotifySelectionManager(DWORD changes);
  bool LiesInHead(const RunRange& range) const;
  // The picture a custom tag's specification names; null without one.
  std::unique_ptr<CResourceBitmap> LoadTagIcon(int tagId);

  CorvelDoc* document_ = nullptr;
  EditListenerNode* listenerNode_ = nullptr;  // the document's record of this listener
  CorvelSelectionManager* selectionManager_ = nullptr;
  SelectionProviderEntry* providerEntry_ = nullptr;
  SelectionListenerNode* selectionListenerNode_ = nullptr;
  std::vector<std::unique_ptr<CorvelHeaderElement>> elements_;
  CorvelHeaderElement* selected_ = nullptr;
  RunRange storedRange_;
  bool hasStoredRange_ = false;
  int backgroundColour_;
  bool needsRebuild_ = true;
  bool headEdited_ = false;
  std::unique_ptr<CResourceBitmap> kindIcons_[16];
  // The icons custom tags' specifications name, by tag id; null where the
  // picture could not be had.
  std::map<int, std::unique_ptr<CResourceBitmap>> tagIcons_;
  COleDropTarget dropTarget_;
  int dropIndex_ = -1;
  bool dropCaretShown_ = false;
};

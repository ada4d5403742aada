// One of several form pages shown at a time inside a view that sits in a
// dialog: pages kept by numeric id, created when first shown, the page
// being left validated, and the view sized to the first page. The view
// owns (deletes) its pages. OK, Cancel and Help arriving at the view go
// to the dialog hosting it (its owner), which hears the current page id.
#pragma once

#include <map>
#include <vector>

#include "platform/dlg/form_view.h"

class CPageView;

// What a dialog hosting a multi-page view keeps of it.
struct MultiPageHost {
  unsigned currentPageId = 0;
};

class CMultiPageView : public CFormView {
 public:
  static constexpr UINT kTemplate = 896;

  explicit CMultiPageView(bool destroyHiddenPages);
  ~CMultiPageView() override;

  // The first page added becomes the current one.
  void AddPage(unsigned id, CPageView* page);
  // 1 when the page changed or refused to show, 0 for the current id or
  // when the page being left would not let go.
  int SelectPage(unsigned id);
  CPageView* GetPage(unsigned id) const;
  CPageView* GetCurrentPage() const { return GetPage(currentId); }
  unsigned CurrentId() const { return currentId; }
  // When the hosting dialog initialises: the view takes the current page's
  // size; with createAll every page's window is made now.
  virtual BOOL InitPages(bool createAll);
  // The focus to the dialog's controls around the pages; false when unset.
  bool FocusFirst();
  bool FocusLast();

  // The owner hears the current page id from now on.
  void SetOwner(CWnd* window) {
    owner = window;
    TellOwner();
  }
  CWnd* Owner() const { return owner; }
  void SetFocusWindows(HWND first, HWND last) {
    firstFocus = first;
    lastFocus = last;
  }
  const RECT& PageRect() const { return pageRect; }

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnDestroy() override;

 private:
  void TellOwner();

  std::map<unsigned, CPageView*> pages;
  unsigned currentId = 0;
  bool destroyHiddenPages;
  RECT pageRect{};
  CWnd* owner = nullptr;
  HWND firstFocus = nullptr;
  HWND lastFocus = nullptr;
  std::vector<CPageView*> pageOrder;
  std::vector<unsigned> idOrder;

  DECLARE_MESSAGE_MAP()
};

// The base of the objects that step a wizard through its pages.
class CMultiPageController {
 public:
  virtual ~CMultiPageController() = default;
  // True when the view has a current page and that page is complete.
  virtual bool IsCurrentPageComplete();
  // Whether the current page may be left; false without a view or a page.
  virtual bool ValidatePage();
  void SetView(CMultiPageView* newView) {
    if (newView) view = newView;
  }
  CMultiPageView* View() const { return view; }

 protected:
  CMultiPageView* view = nullptr;
};

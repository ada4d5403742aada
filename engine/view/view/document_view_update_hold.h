// Holds the layout of a page's editing views while the page is being
// filled: the first hold stops every view the page had when the hold was
// made, the last release lets them go on, and ending the hold releases
// whatever is left.
#pragma once

#include <vector>

#include "platform/base/system/windef.h"

class CDocument;
class CorvelView;

class DocumentViewUpdateHold {
 public:
  explicit DocumentViewUpdateHold(CDocument* document);
  // Ends the hold as End(true) does.
  ~DocumentViewUpdateHold();
  DocumentViewUpdateHold(const DocumentViewUpdateHold&) = delete;
  DocumentViewUpdateHold& operator=(const DocumentViewUpdateHold&) = delete;

  void Hold();
  // The last release lets the views lay out what waited, at once.
  void Release();
  // Every hold left released; the views lay out through their message
  // queue when deferred is set, else at once.
  void End(bool deferred);
  // The views are let go without a layout (their window is going).
  void Abandon();
  int Count() const { return count_; }

 private:
  // The views still alive; a view may go while it is held.
  std::vector<CorvelView*> LiveViews() const;
  void LetViewsGo(bool deferred);

  // Held by window, so that a view destroyed meanwhile is passed by.
  std::vector<HWND> views_;
  int count_ = 0;
};

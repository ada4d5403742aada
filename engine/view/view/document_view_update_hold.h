// Holds the layout of a page's editing views while the page is being
// filled: the first hold stops every view the page had when the hold was
// made, and ending the hold lets them lay out again.
#pragma once

#include <vector>

#include "platform/base/system/windef.h"

class CDocument;
class CorvelView;

class DocumentViewUpdateHold {
 public:
  explicit DocumentViewUpdateHold(CDocument* document);
  // Ends the hold as End does.
  ~DocumentViewUpdateHold();
  DocumentViewUpdateHold(const DocumentViewUpdateHold&) = delete;
  DocumentViewUpdateHold& operator=(const DocumentViewUpdateHold&) = delete;

  void Hold();
  // Every hold left released; the views lay out once the messages of the
  // moment are through.
  void End();
  // The views are let go without a layout (their window is going).
  void Abandon();

 private:
  // The views still alive; a view may go while it is held.
  std::vector<CorvelView*> LiveViews() const;

  // Held by window, so that a view destroyed meanwhile is passed by.
  std::vector<HWND> views_;
  int count_ = 0;
};

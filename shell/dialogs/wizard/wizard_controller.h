// The steps of a multi-page wizard: which page follows which, and the
// pages left going forward, so that Back returns through them.
#pragma once

#include <vector>

#include "shell/dialogs/pages/multi_page_view.h"

class CWizardController : public CMultiPageController {
 public:
  // Moves to the following page; implementations show it through the page
  // view and, when that worked, note the page they left (ShowNextPage).
  virtual bool GoNext() = 0;
  // Back to the most recent page left going forward; false without one.
  virtual bool GoBack();
  virtual bool CanGoBack() const { return !history_.empty(); }
  virtual bool IsInHistory(unsigned pageId) const;
  virtual bool IsLastPage() = 0;

  const std::vector<unsigned>& History() const { return history_; }

 protected:
  // Shows the page and notes the one left; false when the view would not
  // change pages.
  bool ShowNextPage(unsigned pageId);

 private:
  std::vector<unsigned> history_;
};

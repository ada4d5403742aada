/*
 * Keeps the pages left as a stack: ShowNextPage pushes one only after the view really shows the
 * requested page, and GoBack pops the newest without noting the page it leaves.
 */
#include "shell/dialogs/wizard/wizard_controller.h"

#include <algorithm>

bool CWizardController::GoBack() {
  if (!CanGoBack() || !view) return false;
  const unsigned previous = history_.back();
  history_.pop_back();
  return view->SelectPage(previous) != 0;
}

bool CWizardController::IsInHistory(unsigned pageId) const {
  return std::ranges::find(history_, pageId) != history_.end();
}

bool CWizardController::ShowNextPage(unsigned pageId) {
  if (!view) return false;
  const unsigned left = view->CurrentId();
  if (!view->SelectPage(pageId) || view->CurrentId() != pageId) return false;
  history_.push_back(left);
  return true;
}

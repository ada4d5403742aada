/*
 * Counts nested Enter calls, each of which begins an operation that one Leave must end; only the
 * first saves the outer texts, and only the last restores them.
 */
#include "siteviews/shared/status/site_status_scope.h"

#include "siteviews/shared/status/site_status_dialog.h"

namespace {

constexpr int kLongestSavedTitle = 1023;

}  // namespace

void CSiteStatusScope::Enter(CSiteStatusDialog* dialog, const CString& title, const CString& text) {
  dialog_ = dialog;
  if (!dialog_) return;
  title_ = title;
  text_ = text;
  // Saved before BeginOperation, which is given the new title.
  if (nesting_ == 0 && dialog_->depth_ > 0 && dialog_->m_hWnd) {
    savedText_ = dialog_->fileName_;
    dialog_->GetWindowText(savedTitle_);
    savedTitle_ = savedTitle_.Left(kLongestSavedTitle);
    saved_ = true;
  }
  dialog_->BeginOperation(0, nullptr, title_.GetString());
  dialog_->SetFileName(text_);
  if (dialog_->m_hWnd) dialog_->SetWindowText(title_);
  ++nesting_;
}

void CSiteStatusScope::Leave() {
  if (!dialog_) return;
  --nesting_;
  dialog_->EndOperation(nesting_ == 0);
  if (nesting_ != 0) return;
  // IsCancelled may pump messages, so a click still queued also ends with this step.
  if (dialog_->IsCancelled()) dialog_->cancelled_ = FALSE;
  if (saved_) {
    dialog_->SetFileName(savedText_);
    dialog_->SetCaption(savedTitle_);
    saved_ = false;
  }
  dialog_ = nullptr;
}

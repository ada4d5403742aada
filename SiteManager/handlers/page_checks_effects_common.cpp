/*
 * Fetches the localized name under which review holds a page's lock, and opens and advances the
 * stepped progress entry.
 */
#include "SiteManager/handlers/page_checks_effects_common.h"

#include "foundation/strings/string_tables.h"

namespace page_effects {

CString WorkflowOwnerName() {
  CString name;
  return GetLocalizedString(name, u"czWorkflow/workflow lock name");
}

StepProgress::StepProgress(const char16_t* titleKey, const char16_t* textKey, int steps) : steps_(steps) {
  CString title, text;
  GetLocalizedString(title, titleKey);
  GetLocalizedString(text, textKey);
  entry_ = GetNetProgressHost().Open(title, text, true);
}

void StepProgress::Step(int n) {
  // Open may give no entry; the host is pumped on each step all the same.
  if (entry_) entry_->SetProgress(n, steps_);
  GetNetProgressHost().Pump();
}

}  // namespace page_effects

// Helpers of the page-state checks and effects: site-manager calls whose
// failures (an answer of 0 or a site-manager exception) become the
// effect's own exception, the workflow owner, and a stepped progress entry.
#pragma once

#include <functional>
#include <memory>

#include "SiteManager/net_progress.h"
#include "SiteManager/site_manager.h"
#include "SiteManager/states/fsm_exception.h"
#include "platform/base/strings/cstring.h"

namespace page_effects {

inline CZSiteManager& Sites() { return CZSiteManager::GetInstance(); }

// False when the call answered 0 or threw.
inline bool Succeeds(const std::function<int()>& call) {
  try {
    return call() != 0;
  } catch (const CZSiteManagerException&) {
    return false;
  }
}

// Runs a tidy-up whose answer and failure do not matter.
inline void Tidy(const std::function<int()>& call) { Succeeds(call); }

// Throws the step failure unless the call succeeds.
inline void Require(const std::function<int()>& call, int code, const CString& address, const char16_t* key) {
  if (!Succeeds(call)) throw FSMException(code, address, CString(), key);
}

CString WorkflowOwnerName();

// A progress entry of n steps on the program's progress dialog.
class StepProgress {
 public:
  StepProgress(const char16_t* titleKey, const char16_t* textKey, int steps);
  void Step(int n);

 private:
  std::unique_ptr<NetProgressEntry> entry_;
  int steps_;
};

}  // namespace page_effects

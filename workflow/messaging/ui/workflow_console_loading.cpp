#include "workflow/messaging/ui/workflow_console_loading.h"

#include "SiteFTP/definitions/site_info.h"
#include "foundation/strings/string_tables.h"
#include "shell/dialogs/progress/progress.h"
#include "workflow/messaging/site_message_sync.h"

namespace {

// Seconds before the console's progress shows: reading a few quick sites
// never flashes a window.
constexpr int kConsoleProgressDelay = 3;
// The site's own progress shows at once, under the console's.
constexpr int kSiteProgressDelay = 0;

}  // namespace

void SynchroniseWorkflowConsoleSite(GlobalWorkflowSiteData& data) {
  MessageKeys changed;
  int newCount = 0;
  SynchroniseSiteMessagesWithProgress(data.site, changed, false, true, newCount, data.manager.get(),
                                      kSiteProgressDelay);
}

void SynchroniseWorkflowConsoleSites(const WorkflowConsoleSites& sites,
                                     const std::function<void(GlobalWorkflowSiteData&)>& synchronise) {
  QVProgress progress(0, static_cast<int>(sites.size()), CString(),
                      CString(LookupLocalizedString(u"czWorkflow/workflow console/progress title")),
                      kConsoleProgressDelay);
  for (const auto& data : sites) {
    progress.SetText(data->site->m_SiteName, true);
    synchronise(*data);
    progress.Step(true);
  }
}

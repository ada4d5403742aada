// How the workflow console reads its sites: every administered site's draft
// metadata brought up to date under one progress display of the console's
// own, a step per site that names it while its server is asked.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "workflow/messaging/ui/workflow_console_rows.h"

using WorkflowConsoleSites = std::vector<std::unique_ptr<GlobalWorkflowSiteData>>;

// One site's synchronisation, as administrator, into the console's store.
void SynchroniseWorkflowConsoleSite(GlobalWorkflowSiteData& data);

// The sites in order; synchronise does one site's work.
void SynchroniseWorkflowConsoleSites(
    const WorkflowConsoleSites& sites,
    const std::function<void(GlobalWorkflowSiteData&)>& synchronise = SynchroniseWorkflowConsoleSite);

// The page workflow the running program acts through: the page-state
// handlers that lock, copy, publish and unlock pages, and the naming rules'
// answers from the site list.
#pragma once

void StartSiteWorkflowServices();
void StopSiteWorkflowServices();

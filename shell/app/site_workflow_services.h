// The page workflow the running program acts through: the page-state
// handlers that lock, copy, publish and unlock pages, the naming rules'
// answers from the site list, and the background checks of shown pages.
#pragma once

void StartSiteWorkflowServices();
void StopSiteWorkflowServices();

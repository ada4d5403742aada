// The page workflow the running program acts through: the page-state
// handlers that lock, copy, publish and unlock pages, the naming rules'
// answers from the site list, the background checks of shown pages, and
// the site transfers' handlers and the documents they write and ask about.
#pragma once

void StartSiteWorkflowServices();
void StopSiteWorkflowServices();

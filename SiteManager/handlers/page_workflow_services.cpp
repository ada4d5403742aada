/*
 * Looks up the installed workflow services in one process-wide slot, both statics being built on
 * first use.
 */
#include "SiteManager/handlers/page_workflow_services.h"

template <>
ClientSlot<PageWorkflowServices>& InstalledSlot<PageWorkflowServices>() {
  static ClientSlot<PageWorkflowServices> slot;
  return slot;
}

PageWorkflowServices& GetPageWorkflowServices() {
  static PageWorkflowServices base;
  return InstalledSlot<PageWorkflowServices>().Get(base);
}

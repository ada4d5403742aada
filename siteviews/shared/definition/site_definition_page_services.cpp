/*
 * Keeps the single set of services the pages call through; its pointers are null until a caller
 * installs others.
 */
#include "siteviews/shared/definition/site_definition_page_services.h"

namespace {

SiteDefinitionPageServices& Installed() {
  static SiteDefinitionPageServices services;
  return services;
}

}  // namespace

const SiteDefinitionPageServices& GetSiteDefinitionPageServices() { return Installed(); }
void SetSiteDefinitionPageServices(const SiteDefinitionPageServices& services) { Installed() = services; }

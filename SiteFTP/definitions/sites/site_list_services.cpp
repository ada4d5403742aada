/*
 * Keeps the program's single slot table, built with empty slots on first call.
 */
#include "SiteFTP/definitions/sites/site_list_services.h"

SiteListServices& GetSiteListServices() {
  static SiteListServices services;
  return services;
}

/*
 * Hands out one process-wide table, built empty on first use.
 */
#include "shell/app/sidebar/sidebar_services.h"

SidebarServices& GetSidebarServices() {
  static SidebarServices services;
  return services;
}

/*
 * Keeps the single service table, created on first use and shared by reference.
 */
#include "script/menus/insert_bar/pod_panel_services.h"

PodPanelServices& GetPodPanelServices() {
  static PodPanelServices services;
  return services;
}

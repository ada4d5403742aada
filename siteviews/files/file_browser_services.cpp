/*
 * Hands out one shared table of hooks, built on first call.
 */
#include "siteviews/files/file_browser_services.h"

FileBrowserServices& GetFileBrowserServices() {
  static FileBrowserServices services;
  return services;
}

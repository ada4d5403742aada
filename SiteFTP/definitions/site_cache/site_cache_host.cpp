/*
 * Keeps the installed host as a plain pointer, which its owner must keep valid; null selects the
 * neutral one.
 */
#include "SiteFTP/definitions/site_cache/site_cache_host.h"

namespace {

SiteCacheHost* installedHost = nullptr;

}  // namespace

SiteCacheHost& GetSiteCacheHost() {
  static SiteCacheHost neutral;
  return installedHost ? *installedHost : neutral;
}

SiteCacheHost* SetSiteCacheHost(SiteCacheHost* host) {
  SiteCacheHost* former = installedHost;
  installedHost = host;
  return former;
}

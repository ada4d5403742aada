/*
 * Stores and loads a connection record; both directions must name the same fields in the same
 * order.
 */
#include "siteviews/shared/definition/site_config.h"

#include "platform/base/objects/archive.h"

IMPLEMENT_SERIAL(SiteConfig, CObject, 1)

void SiteConfig::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << siteName << host << user << remoteFolder << localFolder << rootURL << serverModel;
  } else {
    ar >> siteName >> host >> user >> remoteFolder >> localFolder >> rootURL >> serverModel;
  }
}

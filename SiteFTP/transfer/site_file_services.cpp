#include "SiteFTP/transfer/site_file_services.h"

namespace {
SiteFileServices* installed = nullptr;
}

SiteFileServices* GetSiteFileServices() { return installed; }

void SetSiteFileServices(SiteFileServices* services) { installed = services; }

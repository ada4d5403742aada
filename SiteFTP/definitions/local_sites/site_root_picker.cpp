/*
 * Keeps one process-wide picker pointer, null until set; the caller keeps ownership of it.
 */
#include "SiteFTP/definitions/local_sites/site_root_picker.h"

namespace {

LocalSiteRootPicker* installedRootPicker = nullptr;

}  // namespace

LocalSiteRootPicker* GetLocalSiteRootPicker() { return installedRootPicker; }
void SetLocalSiteRootPicker(LocalSiteRootPicker* picker) { installedRootPicker = picker; }

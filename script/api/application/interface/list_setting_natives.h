// The application natives that give the program's lists (fonts,
// encodings, sites) and change a few settings: server-side include
// translation, reopening the last documents, minimizing every window, and
// the bookmarks.
#pragma once

#include <span>

#include "platform/base/strings/cstring.h"
#include "script/runtime/js_api.h"

class CSiteInfo;

std::span<const JSFunctionSpec> ApplicationListSettingFunctions();

// "name - address": the address without a leading "http://" and then
// "www.", and without trailing slashes.
CString SiteListEntry(const CSiteInfo& site);

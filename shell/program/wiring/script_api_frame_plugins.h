// The properties of a live plug-in that the page's first editing view
// plays, asked of the plug-in instance's script bridge.
#pragma once

#include "script/api/forms/plugin_properties.h"

PluginAnswer ReadLivePluginProperty(CorvelDoc* page, Run* run, const CString& name, CString& value);
bool WriteLivePluginProperty(CorvelDoc* page, Run* run, const CString& name, const CString& value);

#include "engine/layout/objects/plugin_services.h"

namespace {
PluginServices* installed = nullptr;
}

PluginServices* PluginServices::Installed() { return installed; }
void PluginServices::Install(PluginServices* host) { installed = host; }

/*
 * Keeps one program-wide host pointer; Install replaces it and frees nothing.
 */
#include "engine/layout/objects/plugin_services.h"

namespace {
LivePluginHost* installed = nullptr;
}

LivePluginHost* LivePluginHost::Installed() { return installed; }
void LivePluginHost::Install(LivePluginHost* host) { installed = host; }

// The defaults a settings object fills in from its site: the index file
// names of the editable page extensions, and the addresses the site's root
// is also reached under.
#pragma once

#include <string>

#include "platform/net/verir/verir_utils.h"

// The host lookup the aliases ask, bounded in time; tests put their own in
// place. Answers the former.
using SettingsHostLookup = bool (*)(const std::string& authority, QVVerIR::HostEntry& entry);
SettingsHostLookup SetSettingsHostLookup(SettingsHostLookup lookup);

// How long the aliases wait for the host database.
constexpr int kAliasLookupTimeoutMs = 2000;

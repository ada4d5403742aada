// The query of a conferencing request: parameters written in name order,
// each name and value escaped, and one value read back by name.
#pragma once

#include <map>
#include <string>

#include "platform/net/verir/uri.h"

using AmbrelParameters = std::map<std::string, std::string>;

void SetQueryByMap(QVVerIR::URI& uri, const AmbrelParameters& parameters);
// Unescaped; empty when the query has no such name.
std::string GetQueryValue(const QVVerIR::URI& uri, const std::string& name);
// Sets or replaces one value, keeping the others in place.
void SetQueryValue(QVVerIR::URI& uri, const std::string& name, const std::string& value);

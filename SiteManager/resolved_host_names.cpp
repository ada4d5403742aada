/*
 * Answers host lookups from a map of earlier answers and calls the resolver only for a name not
 * yet in it. A failed lookup is stored as an empty optional, so it too is answered without a
 * second call.
 */
#include "SiteManager/resolved_host_names.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "platform/net/verir/verir_utils.h"

ResolvedHostNames::ResolvedHostNames() : resolve_(&QVVerIR::Utils::ResolveHost) {}

ResolvedHostNames::ResolvedHostNames(Resolver resolve) : resolve_(std::move(resolve)) {}

bool ResolvedHostNames::Resolve(const std::string& host, std::string& numeric) {
  // Host names are the same name whatever their case.
  std::string key = host;
  // std::tolower is undefined for negative values, so each byte is taken as unsigned char first.
  std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::tolower(c); });
  auto found = known_.find(key);
  if (found == known_.end()) {
    std::string answer;
    std::optional<std::string> known;
    if (resolve_(host, answer)) known = std::move(answer);
    found = known_.emplace(std::move(key), std::move(known)).first;
  }
  if (!found->second) return false;
  numeric = *found->second;
  return true;
}

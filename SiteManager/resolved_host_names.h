// Host names resolved once for a run of lookups: when many addresses name
// one host, as the sites of one publishing server do, only the first asks
// the name service. An answer, a failure too, holds for the cache's life,
// so a cache belongs to one run and goes with it.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>

class ResolvedHostNames {
 public:
  using Resolver = std::function<bool(const std::string& host, std::string& numeric)>;

  // The name service of the networking library unless told otherwise.
  ResolvedHostNames();
  explicit ResolvedHostNames(Resolver resolve);

  // The numeric address of the host; false when it cannot be resolved.
  bool Resolve(const std::string& host, std::string& numeric);

 private:
  Resolver resolve_;
  // By host name in lower case; none when it could not be resolved.
  std::map<std::string, std::optional<std::string>> known_;
};

// Raised when a layout step makes no progress through the page: a line that
// keeps making items at one place, or a block that ends where it began. The
// layout would otherwise repeat the step without end; the run names where.
#pragma once

#include <stdexcept>
#include <string>

struct Run;

class LayoutStalledError : public std::runtime_error {
 public:
  LayoutStalledError(const std::string& what, Run* at) : std::runtime_error(what), run(at) {}
  Run* run;
};

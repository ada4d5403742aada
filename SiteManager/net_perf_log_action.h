// A piece of work timed into the network performance log: a start row when
// it begins and an end row with its duration when it ends.
#pragma once

#include <string>

#include "foundation/support/ustopwatch.h"

class CZNetPerfLogAction {
 public:
  CZNetPerfLogAction(const std::string& name, const std::string& address, bool startNow);
  virtual ~CZNetPerfLogAction();
  CZNetPerfLogAction(const CZNetPerfLogAction&) = delete;
  CZNetPerfLogAction& operator=(const CZNetPerfLogAction&) = delete;

  void Start();
  // Does nothing unless started.
  void End();

 protected:
  std::string name;
  bool started = false;
  UStopWatch stopwatch;
  std::string rootURL;
};

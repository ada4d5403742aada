// A stopwatch over the program's high-resolution counter. Nested Start and
// Stop pairs time only the outermost interval.
#pragma once

#include <exception>

#include "platform/base/strings/cstring.h"
#include "platform/base/system/windef.h"

// Raised by the first stopwatch when the system has no high-resolution
// counter.
class UStopWatchError : public std::exception {
 public:
  const char16_t* Text() const { return u"UStopWatch - no performance counters"; }
  const char* what() const noexcept override { return "UStopWatch - no performance counters"; }
};

class UStopWatch {
 public:
  // The first construction in the process reads the counter's frequency.
  explicit UStopWatch(const char16_t* name = nullptr);

  void Reset();
  void Start();
  // The number of completed intervals when this Stop ends the outermost
  // interval, else 0. A Stop without a Start changes nothing.
  int Stop();
  double ElapsedMilliseconds() const;

  int Intervals() const { return intervals_; }
  int Depth() const { return depth_; }
  const char16_t* Name() const { return name_; }

 private:
  LONGLONG start_ = 0;
  LONGLONG stop_ = 0;
  LONGLONG elapsed_ = 0;
  LONGLONG frequency_ = 0;
  int intervals_ = 0;
  const char16_t* name_;
  int depth_ = 0;
};

// Named stop-watches by integer id, process-wide, used to time network
// operations. User-interface thread only.
#pragma once

// Starts the watch of the id (made with the name on first use); a running
// watch is stopped first. Ids are non-negative.
void StartStopWatch(int id, const char16_t* name);
// Stops the watch of the id; its completed interval count, or 0 when it
// was not running or never started.
int EndStopWatch(int id);

// Times the block it is declared in with the watch of the id.
class ScopedStopWatch {
 public:
  ScopedStopWatch(int id, const char16_t* name) : id_(id) { StartStopWatch(id, name); }
  ~ScopedStopWatch() { EndStopWatch(id_); }
  ScopedStopWatch(const ScopedStopWatch&) = delete;
  ScopedStopWatch& operator=(const ScopedStopWatch&) = delete;

 private:
  int id_;
};

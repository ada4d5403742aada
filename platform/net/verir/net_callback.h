// What a channel tells its caller about a running operation. notify may be
// called on any thread, the library's own included; for every operation
// kNetEventStarted comes first and exactly one ended event last.
#pragma once

namespace QVVerIR {

class NetChannel;

enum NetEvent : int {
  kNetEventStarted = 0,
  kNetEventEnded = 1,        // the operation succeeded
  kNetEventEndedFailed = 2,  // finishOperation raises its failure
  kNetEventProgress = 3,     // getProgress has a new value
  kNetEventLineReady = 4,    // getLastMessage has a new protocol line
};

class NetCallback {
 public:
  virtual void notify(NetChannel* channel, int event) = 0;

 protected:
  virtual ~NetCallback() = default;
};

}  // namespace QVVerIR

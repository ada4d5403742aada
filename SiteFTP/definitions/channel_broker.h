// How network code obtains a site's channels and the callbacks its
// operations wait in, without knowing the site.
#pragma once

#include "platform/net/verir/net_callback.h"
#include "platform/net/verir/net_channel.h"

class QVVerIRChannelBroker {
 public:
  // The local channel ("NetIOLAN"), made on first use.
  virtual QVVerIR::NetChannel* GetLocalChannel() = 0;
  // The remote channel, made and connected on first use; reconnect drops
  // an open one and connects anew. May raise the library's failure.
  virtual QVVerIR::NetChannel* GetChannel(bool reconnect) = 0;
  // A new callback of the site manager's kind, owned by the caller, who
  // gives it back through ReleaseNetCallback; null while no kind is set.
  virtual QVVerIR::NetCallback* CreateNetCallback() = 0;
  // Null is ignored.
  virtual void ReleaseNetCallback(QVVerIR::NetCallback* callback) = 0;

 protected:
  ~QVVerIRChannelBroker() = default;
};

// The callbacks the broker hands out belong to the site manager, which lives
// above the site definitions and sets its kind here.
struct NetCallbackKind {
  QVVerIR::NetCallback* (*make)() = nullptr;
  void (*release)(QVVerIR::NetCallback* callback) = nullptr;
  // Waits for the operation started with the callback; raises its failure.
  void (*wait)(QVVerIR::NetCallback* callback) = nullptr;
};

void SetNetCallbackKind(const NetCallbackKind& kind);
const NetCallbackKind& GetNetCallbackKind();

// Runs one channel operation: started with a callback of the site
// manager's kind and waited for there, or, while no kind is set, to its end
// at once. Raises the operation's failure.
template <typename Start>
void RunChannelOperation(Start start) {
  const NetCallbackKind& kind = GetNetCallbackKind();
  QVVerIR::NetCallback* callback = kind.make && kind.wait ? kind.make() : nullptr;
  if (!callback) return start(nullptr);
  struct Release {
    const NetCallbackKind& kind;
    QVVerIR::NetCallback* callback;
    ~Release() { kind.release(callback); }
  } release{kind, callback};
  start(callback);
  kind.wait(callback);
}

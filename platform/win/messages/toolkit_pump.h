// The toolkit's event loop under the message loop of the thread that runs
// it: GetMessage and PeekMessage handle its events, and a posted message
// from another thread wakes it. Internal to the window layer.
#pragma once

namespace pl {

// The calling thread must be the toolkit's; installs once per call.
void InstallToolkitPump();

}  // namespace pl

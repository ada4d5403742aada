#include "SiteManager/net_perf_log_action.h"

#include "SiteManager/net_perf_log.h"
#include "platform/base/time/wintime.h"

CZNetPerfLogAction::CZNetPerfLogAction(const std::string& name, const std::string& address, bool startNow)
    : name(name), rootURL(NetPerfLogAddress(address)) {
  if (startNow) Start();
}

CZNetPerfLogAction::~CZNetPerfLogAction() { End(); }

void CZNetPerfLogAction::Start() {
  started = true;
  stopwatch.Reset();
  stopwatch.Start();
  NetPerfLogWriteRow(pl::CurrentTime(), "action/start", name, 0, 0, 0, 0, rootURL, "-");
}

void CZNetPerfLogAction::End() {
  if (!started) return;
  started = false;
  stopwatch.Stop();
  NetPerfLogWriteRow(pl::CurrentTime(), "action/end", name, 0, 0, 0, stopwatch.ElapsedMilliseconds(), rootURL, "-");
}

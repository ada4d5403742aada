// One background check per page switch, each with its own login, on
// loopback FTP and SFTP servers: connect, folder test, page, lock file.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

#include "SiteFTP/definitions/site_list.h"
#include "SiteManager/checks/background_page_checks.h"
#include "SiteManager/site_test_fixture.h"

namespace {

// The two files make a check go its full length: the page is found and its lock file is read.
// Without shared settings no check would start. The page's address is taken before the site is
// moved into the list.
struct CheckedSite {
  explicit CheckedSite(const std::string& kind) : server(kind, "http://" + kind + ".example.test/site/") {
    server.WriteServer("page.htm", "<p>page</p>");
    server.WriteServer("page.htm.LCK", "Ann||ann@example.test");
    server.site.hasSharedSettings = true;
    page = server.Web("page.htm");
    CSites::Get().Add(std::move(server.site));
  }
  site_testing::SiteOnServer server;
  CString page;
};

// Each server is built on first use and kept, as the library may run a benchmark function several
// times and would otherwise add the site again.
CheckedSite& Site(const std::string& kind) {
  static std::unique_ptr<CheckedSite> ftp, sftp;
  std::unique_ptr<CheckedSite>& site = kind == "ftp" ? ftp : sftp;
  if (!site) site = std::make_unique<CheckedSite>(kind);
  return *site;
}

// Starts a check and waits for its last message, freeing it.
void CheckOnce(const CString& page) {
  auto* result = new FSMAsyncResult;
  if (!StartBackgroundCheck(page, result)) {
    delete result;
    throw std::runtime_error("no check started");
  }
  for (;;) {
    FSMAsyncMessage message;
    if (!TakeAsyncMessage(message)) {
      std::this_thread::sleep_for(std::chrono::microseconds(200));
      continue;
    }
    // The check still writes to the result after this message, so nothing is freed yet.
    if (static_cast<int>(message.wParam) == kAsyncResolved) continue;
    auto* last = reinterpret_cast<FSMAsyncResult*>(message.lParam);
    // An unlocked result would mean that no owner was read, and a shorter check would pass for a
    // full one.
    if (static_cast<int>(message.wParam) != kAsyncExamined || !last->locked) throw std::runtime_error("check failed");
    delete last->check;
    delete last;
    return;
  }
}

void BM_CheckPerPageSwitch(benchmark::State& state, const char* kind) {
  const CString page = Site(kind).page;
  for (auto _ : state) CheckOnce(page);
  state.SetItemsProcessed(state.iterations());
}

}  // namespace

// Wall time is reported because the work runs on the library's threads while this one sleeps
// between looks at the queue.
BENCHMARK_CAPTURE(BM_CheckPerPageSwitch, ftp, "ftp")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_CheckPerPageSwitch, sftp, "sftp")->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();

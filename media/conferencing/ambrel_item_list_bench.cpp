// How long the user-interface thread waits while the conferencing list
// opens a folder of 500 items from the loopback server: request, transfer,
// parse and sort, all on the calling thread. The transfer limits that bound
// the wait on a real server stand beside the times as counters.
#include <benchmark/benchmark.h>

#include <string>

#include "media/conferencing/ambrel_item_list.h"
#include "media/conferencing/testing/ambrel_test_server.h"
#include "platform/base/strings/utf.h"
#include "platform/win/system/message_box.h"

namespace {

using ambrel_testing::AmbrelTestServer;
using ambrel_testing::Reply;
using ambrel_testing::Results;

constexpr int kListedItems = 500;

// 7919 shares no factor with 500, so the products modulo 500 give each number once but out of
// order: rows 0, 1 and 2 are named 0, 419 and 338. That gives the sort real work. Every tenth item
// is a folder, and the &amp; makes the parser resolve an entity.
std::string LargeFolder() {
  std::string scos = "<scos>";
  for (int i = 0; i < kListedItems; ++i) {
    const std::string id = std::to_string(1000 + i);
    scos += "<sco sco-id=\"" + id + "\" type=\"" + (i % 10 == 0 ? "folder" : "meeting") + "\"><name>Meeting " +
            std::to_string((i * 7919) % kListedItems) + " &amp; notes</name><url-path>/m" + id +
            "/</url-path><description>Weekly</description><date-begin>2004-03-15T13:05:00.000+01:00</date-begin>"
            "<date-end>2004-03-15T14:05:00.000+01:00</date-end></sco>";
  }
  return Results("ok", scos + "</scos>");
}

// Connect hands over the session cookie through this interface; with no browser to receive it, it
// is dropped.
class NoBrowser : public WebItem_InitUI {
 public:
  void SetCookie(const CString&, const CString&, const CString&) override {}
};

void OpenLargeFolder(benchmark::State& state) {
  AmbrelTestServer server;
  server.Script({{"common-info", {Reply{Results("ok", "<common><version>ambrel_500_r1</version></common>")}}},
                 {"login", {Reply{Results("ok"), 200, {{"Set-Cookie", "AMBRELSESSION=bench"}}}}},
                 {"sco-shortcuts",
                  {Reply{Results("ok",
                                 "<shortcuts><sco sco-id=\"10\" type=\"my-meetings\"/>"
                                 "</shortcuts>")}}},
                 {"sco-contents 10", {Reply{LargeFolder()}}}});
  pl::ScriptedMessageBoxes boxes;
  AmbrelConnectionSettings& settings = GetAmbrelConnectionSettings();
  // Filled in before the list is built: LoadSettings leaves the settings alone once an address is
  // set, so the profile is not read. With all three present, Connect also starts without the
  // settings dialog.
  settings.serverURL = CString(pl::FromUtf8(server.address()));
  settings.login = u"bench";
  settings.password = u"bench";
  AmbrelItemList list;
  NoBrowser browser;
  if (!list.Connect(browser)) {
    state.SkipWithError("the loopback server did not log in");
    return;
  }
  for (auto _ : state) {
    // Row 0 is the shortcut with id 10, the id the scripted "sco-contents 10" reply answers to.
    if (!list.OpenFolder(0) || list.GetCount() != kListedItems) {
      state.SkipWithError("the folder did not list");
      return;
    }
    // Puts the shortcuts back on top, so that row 0 is the same folder in the next round;
    // releasing the 500 items is part of the measured time.
    list.GoUp();
  }
  state.counters["items"] = kListedItems;
  state.counters["connect_limit_s"] = HTTPster::kConnectSeconds;
  state.counters["total_limit_s"] = HTTPster::kTotalSeconds;
  state.counters["stall_limit_s"] = HTTPster::kStallSeconds;
}

// Wall-clock time, because waiting for the server uses hardly any processor time on this thread.
BENCHMARK(OpenLargeFolder)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();

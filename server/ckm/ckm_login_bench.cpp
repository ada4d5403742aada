// One login's three calls (getVersion, canLogin, login) against the
// loopback key manager: on one connection kept between the calls, and on a
// new connection for each.
#include <benchmark/benchmark.h>

#include <stdexcept>
#include <string>

#include "platform/base/strings/utf.h"
#include "server/ckm/ckm_client.h"
#include "server/ckm/ckm_test_support.h"

namespace {

void BM_LoginCalls(benchmark::State& state) {
  const bool keepAlive = state.range(0) != 0;
  notification_testing::LoopbackSoapService service("urn:unused");
  service.ServeKeyManager(ckm_testing::KeyManagerState(true));
  ckm_testing::RecordingHost host;
  CKMClient client(CString(pl::FromUtf8(service.address(ckm_testing::kServicePath))), CString(u"bench"), host);
  client.SetKeepAlive(keepAlive);
  for (auto _ : state) {
    if (client.GetVersion().IsEmpty() || !client.CanLogin(u"ann@example.test", u"pw"))
      throw std::runtime_error("the key manager did not answer");
    client.Login(u"ann@example.test", u"pw");
  }
  state.SetLabel(keepAlive ? "keep-alive" : "a connection per call");
  state.SetItemsProcessed(state.iterations() * 3);
}

}  // namespace

BENCHMARK(BM_LoginCalls)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();

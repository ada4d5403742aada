// The idle scheduler's own cost: handler calls per second through
// CorvelApp::OnIdle (with 8 handlers, and with 1,000 of equal priority, where
// each reinsertion walks the whole ready queue), and InsertByPriority of
// 1,000 nodes of mixed priorities. The "allocations" counter counts
// operator new calls while the scheduler runs: it must stay 0.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <random>
#include <vector>

#include "platform/base/threads/msgqueue.h"
#include "shell/app/corvel_app.h"

namespace {

// Atomic because the replaced operator new further down counts allocations on whichever thread
// makes them.
std::atomic<long> allocations{0};

class BusyHandler : public IdleHandler {
 public:
  BOOL OnIdle(LONG count) override {
    calls += count & 1;
    // TRUE asks for another call, so the handler is queued again and the measured loop keeps
    // finding work.
    return TRUE;
  }
  long calls = 0;
};

void DrainMessages() {
  MSG msg;
  while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
  }
}

void RunIdleCalls(benchmark::State& state, int handlerCount, int priorities) {
  CorvelApp app;
  // Sized once and not grown afterwards, since the application is given pointers to these
  // elements.
  std::vector<BusyHandler> handlers(static_cast<size_t>(handlerCount));
  std::vector<IdleNode*> nodes(handlers.size());
  for (size_t i = 0; i < handlers.size(); ++i) {
    // Priorities cycle: 8 handlers over 3 give 0, 1, 2, 0, 1, 2, 0, 1, so the two at 2 take turns
    // and hold the others back.
    app.AddIdleHandler(&handlers[i], static_cast<int>(i) % priorities, &nodes[i]);
  }
  DrainMessages();
  constexpr int kCalls = 100000;
  // Read after registration, so allocations made while adding the handlers stay out of the
  // counter.
  const long before = allocations.load();
  for (auto _ : state) {
    // Counts above 1 leave the framework's own idle work out.
    for (int i = 0; i < kCalls; ++i) benchmark::DoNotOptimize(app.OnIdle(2 + (i & 1)));
  }
  state.counters["allocations"] = static_cast<double>(allocations.load() - before);
  state.SetItemsProcessed(state.iterations() * kCalls);
  for (IdleNode* node : nodes) app.RemoveIdleHandler(node);
}

void BM_IdleHandlerCalls8(benchmark::State& state) { RunIdleCalls(state, 8, 3); }
BENCHMARK(BM_IdleHandlerCalls8)->Unit(benchmark::kMillisecond);

void BM_IdleHandlerCalls1000Equal(benchmark::State& state) { RunIdleCalls(state, 1000, 1); }
BENCHMARK(BM_IdleHandlerCalls1000Equal)->Unit(benchmark::kMillisecond);

void BM_InsertByPriority1000(benchmark::State& state) {
  std::vector<IdleNode> nodes(1000);
  std::mt19937 random(7);
  // The fixed seed repeats the same priorities in each run, from -32 (remainder 0) to 31
  // (remainder 63).
  for (IdleNode& node : nodes) node.priority = static_cast<int>(random() % 64) - 32;
  PriorityList<IdleNode> list;
  const long before = allocations.load();
  for (auto _ : state) {
    for (IdleNode& node : nodes) list.InsertByPriority(&node);
    // Emptying the list gives each pass the same start; the pops are part of the measured time.
    while (list.PopFront()) {
    }
  }
  state.counters["allocations"] = static_cast<double>(allocations.load() - before);
  state.SetItemsProcessed(state.iterations() * static_cast<long>(nodes.size()));
}
BENCHMARK(BM_InsertByPriority1000)->Unit(benchmark::kMicrosecond);

}  // namespace

void* operator new(std::size_t size) {
  ++allocations;
  // malloc(0) may return null, which would look like a failure here, so a zero size asks for one
  // byte.
  if (void* block = std::malloc(size ? size : 1)) return block;
  throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  ++allocations;
  return std::malloc(size ? size : 1);
}
// Forwards to the counting form, so an array allocation is counted once.
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }

BENCHMARK_MAIN();

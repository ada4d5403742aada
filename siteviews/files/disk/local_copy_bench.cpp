// One big local file copied by the file view in buffer-sized chunks with
// its progress (the status dialog stays hidden: each copy lasts less than
// its delay or the bench has no window to show it over). The size in MiB
// is 256, or $QUILLORY_COPY_BENCH_MIB (1024 copies 1 GiB where the disk
// can spare it twice).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/afx/frame_wnd.h"
#include "platform/fs/file_ops.h"
#include "platform/fs/native_path.h"
#include "platform/fs/scratch_folder.h"
#include "platform/fs/test_files.h"
#include "platform/gdi/gui_runtime.h"
#include "platform/res/resource_library.h"
#include "siteviews/files/file_view.h"

namespace {

void BM_CopyLocalFile(benchmark::State& state) {
  pl::ScratchFolder scratch{"local-copy-bench"};
  setenv("QUILLORY_REGISTRY_DIR", (scratch / "registry").c_str(), 1);
  pl::InstallStringResourceLoader();
  AfxSetResourceHandle(pl::LoadResourceLibrary(pl::FromNative(pl::SourceDir() + "/resources").c_str()));
  gdi::EnsureGuiApplication();
  auto* frame = new CFrameWnd;
  frame->Create(nullptr, u"bench", WS_OVERLAPPEDWINDOW, RECT{0, 0, 600, 400});
  auto* view = new CFileView;
  view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, RECT{0, 0, 600, 400}, frame, 1);

  const ULONGLONG size = static_cast<ULONGLONG>(state.range(0)) << 20;
  {
    std::ofstream out(scratch / "big.bin", std::ios::binary);
    const std::vector<char> block(1 << 20, 'q');
    for (int64_t i = 0; i < state.range(0); ++i) out.write(block.data(), static_cast<std::streamsize>(block.size()));
  }
  const CString source(pl::FromNative(scratch / "big.bin").c_str());
  const CString target(pl::FromNative(scratch / "copy.bin").c_str());
  for (auto _ : state) {
    if (view->CopyLocalFile(source, target, size, 0) != 0) state.SkipWithError("the copy failed");
    state.PauseTiming();
    DeleteFileW(target.GetString());
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(size));
  frame->DestroyWindow();
  unsetenv("QUILLORY_REGISTRY_DIR");
}

void CopyBenchSize(benchmark::internal::Benchmark* bench) {
  const char* mib = getenv("QUILLORY_COPY_BENCH_MIB");
  bench->Arg(mib && atoi(mib) > 0 ? atoi(mib) : 256);
}

BENCHMARK(BM_CopyLocalFile)->Apply(CopyBenchSize)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();

// The local file view over a scratch folder mapped as drive Q: and reached
// through the computer root: one folder of 10 000 files scanned when it is
// opened, and the whole view rebuilt with 500 remembered folders of 19
// files each (10 000 rows) opened again.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/afx/frame_wnd.h"
#include "platform/fs/native_path.h"
#include "platform/fs/scratch_folder.h"
#include "platform/fs/test_files.h"
#include "platform/gdi/gui_runtime.h"
#include "platform/res/resource_library.h"
#include "siteviews/files/file_browser_keys.h"
#include "siteviews/files/file_view.h"

namespace {

namespace fs = std::filesystem;

struct FileViewBenchSetup {
  FileViewBenchSetup() {
    // The remembered folders are written at the view's end: never into the
    // user's own settings.
    setenv("QUILLORY_REGISTRY_DIR", (scratch / "registry").c_str(), 1);
    fs::create_directories(scratch / "drive");
    pl::MapDrive(u'Q', scratch / "drive");
    // The column titles by which the view tells its columns apart.
    pl::InstallStringResourceLoader();
    AfxSetResourceHandle(pl::LoadResourceLibrary(pl::FromNative(pl::SourceDir() + "/resources").c_str()));
    gdi::EnsureGuiApplication();
    frame = new CFrameWnd;
    frame->Create(nullptr, u"bench", WS_OVERLAPPEDWINDOW, RECT{0, 0, 600, 400});
    view = new CFileView;
    view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, RECT{0, 0, 600, 400}, frame, 1);
  }
  ~FileViewBenchSetup() {
    frame->DestroyWindow();
    pl::MapDrive(u'Q', "");
    unsetenv("QUILLORY_REGISTRY_DIR");
  }
  void Write(const fs::path& relative) const { std::ofstream(fs::path(scratch / "drive") / relative) << "x"; }
  // The full tree with the computer open and nothing else remembered.
  void ShowDrives() const {
    view->SetExpandedKeys({});
    view->FillTree(1);
    view->ToggleExpand(view->FindItemByKey(0, FileBrowserRootKey(kComputerMarker)), 0, 0);
  }

  pl::ScratchFolder scratch{"file-view-bench"};
  CFrameWnd* frame;
  CFileView* view;
};

void BM_ScanFolderOfEntries(benchmark::State& state) {
  FileViewBenchSetup setup;
  for (int i = 0; i < state.range(0); ++i) setup.Write("file" + std::to_string(i) + ".html");
  for (auto _ : state) {
    state.PauseTiming();
    setup.ShowDrives();
    const int drive = setup.view->FindItemByKey(0, u"::FB::Q:");
    state.ResumeTiming();
    setup.view->ToggleExpand(drive, 0, 0);
  }
  state.counters["rows"] = setup.view->Tree()->GetCount();
}

void BM_UpdateWithRememberedFolders(benchmark::State& state) {
  FileViewBenchSetup setup;
  std::vector<CString> keys{FileBrowserRootKey(kComputerMarker), CString(u"::FB::Q:")};
  for (int folder = 0; folder < state.range(0); ++folder) {
    const std::string name = "folder" + std::to_string(folder);
    fs::create_directories(fs::path(setup.scratch / "drive") / name);
    for (int file = 0; file < 19; ++file) setup.Write(fs::path(name) / ("file" + std::to_string(file) + ".html"));
    keys.push_back(CString(u"::FB::Q:\\") + CString(std::u16string(name.begin(), name.end()).c_str()));
  }
  setup.view->SetExpandedKeys(keys);
  for (auto _ : state) setup.view->OnUpdate(nullptr, 0, nullptr);
  state.counters["rows"] = setup.view->Tree()->GetCount();
}

BENCHMARK(BM_ScanFolderOfEntries)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UpdateWithRememberedFolders)->Arg(500)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

// The styles panel over a sheet of 2 000 rules: the class index and the
// rule tree built again after one style change, as the panel does once per
// batch of changes.
#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <string>

#include "engine/css/sheets/style_folder.h"
#include "platform/afx/frame_wnd.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/scratch_folder.h"
#include "platform/gdi/gui_runtime.h"
#include "styles-ui/panel/style_class_index.h"
#include "styles-ui/panel/style_rule_tree.h"

namespace {

// Declares scratch before folder, so the folder is released first and the temporary sheet file
// goes last. The tree holds only a raw pointer to the folder; the shared pointer here keeps it
// alive while the tree's window exists.
struct StylePanelBenchSetup {
  StylePanelBenchSetup() {
    gdi::EnsureGuiApplication();
    std::string css;
    // The rules run from .rule0 to .rule1999, each with a class name of its own, so the index has
    // nothing to merge. The margins repeat from 0px to 8px.
    for (int i = 0; i < 2000; ++i)
      css += ".rule" + std::to_string(i) + " { color: red; margin: " + std::to_string(i % 9) + "px }\n";
    folder = StyleFolder::ForFile(CString(pl::FromUtf8(scratch.Write("big.css", css))));
    frame = new CFrameWnd;
    frame->Create(nullptr, u"bench", WS_OVERLAPPEDWINDOW, RECT{0, 0, 400, 400});
    tree = new StyleListView;
    tree->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, RECT{0, 0, 300, 300}, frame, 1);
    tree->SetRootFolder(folder.get());
  }
  // Destroying the frame takes the child tree window with it, and both objects go with their
  // windows, so neither is deleted here. This runs before the folder member is released.
  ~StylePanelBenchSetup() { frame->DestroyWindow(); }

  pl::ScratchFolder scratch{"style-panel-bench"};
  std::shared_ptr<StyleFolder> folder;
  CFrameWnd* frame;
  StyleListView* tree;
};

// The counter gives each added rule a new class name, so the sheet and both rebuilds grow by one
// entry per iteration. The time taken by CreateRule is measured as well.
void BM_RebuildAfterOneStyleChange(benchmark::State& state) {
  StylePanelBenchSetup setup;
  StyleClassIndex index;
  int changes = 0;
  for (auto _ : state) {
    setup.folder->CreateRule(CString(pl::FromUtf8(".added" + std::to_string(changes++))), u"color: blue");
    index.Rebuild(setup.folder.get());
    setup.tree->Rebuild();
  }
  benchmark::DoNotOptimize(index.ClassNames().size());
}

void BM_IndexRebuild(benchmark::State& state) {
  StylePanelBenchSetup setup;
  StyleClassIndex index;
  for (auto _ : state) index.Rebuild(setup.folder.get());
  benchmark::DoNotOptimize(index.ClassNames().size());
}

void BM_TreeRebuild(benchmark::State& state) {
  StylePanelBenchSetup setup;
  for (auto _ : state) setup.tree->Rebuild();
}

}  // namespace

BENCHMARK(BM_IndexRebuild)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TreeRebuild)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RebuildAfterOneStyleChange)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();

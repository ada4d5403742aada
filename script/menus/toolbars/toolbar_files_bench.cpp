// The toolbars as the program reads and refreshes them: reading 20 toolbar
// files of 30 items each, the refresh of a toolbar window of 30 items of one
// command file, and a frame with 10 such toolbars: its idle turn when
// nothing changed, and a refresh of all of them at once.
#include <benchmark/benchmark.h>

#include <QColor>
#include <QImage>
#include <filesystem>
#include <string>

#include "images/store/url_object_store.h"
#include "script/menus/bench_program.h"
#include "script/menus/toolbars/js_toolbar_manager.h"
#include "script/menus/toolbars/js_toolbar_wnd.h"
#include "script/menus/toolbars/js_toolbar_wnd_list.h"

namespace {

namespace fs = std::filesystem;
using menus_bench::BenchProgram;
using menus_bench::WriteText;

// Thirty items of every kind but the menu button, most of one command file.
std::string ToolbarFile(int file) {
  // The file number goes into each id, as in "bar3" and "i3_7", so nothing clashes when all the
  // files are loaded together.
  const std::string f = std::to_string(file);
  // Half of them are document toolbars.
  const std::string container = file < 10 ? "document" : "mainwindow";
  std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TOOLBARSET>\n<TOOLBAR id=\"bar" + f +
                     "\" label=\"Bar " + f + "\" container=\"" + container + "\" update=\"onEdit\">\n";
  for (int i = 0; i < 30; ++i) {
    const std::string id = "i" + f + "_" + std::to_string(i);
    const std::string common = " id=\"" + id + "\" toolTip=\"Item " + id + "\" arguments=\"" + std::to_string(i) +
                               "\" file=\"Toolbars/Bench/command.htm\" update=\"onSelChange, onEdit\"";
    // Thirty items over six cases give five of each. The separators take none of the common
    // attributes, so they have no command file.
    switch (i % 6) {
      case 0: text += "<BUTTON" + common + " image=\"Toolbars/Bench/pic.png\"/>\n"; break;
      case 1: text += "<CHECKBUTTON" + common + " image=\"Toolbars/Bench/pic.png\"/>\n"; break;
      case 2: text += "<EDITCONTROL" + common + " width=\"80\"/>\n"; break;
      case 3: text += "<DROPDOWN" + common + "/>\n"; break;
      case 4: text += "<COLORPICKER" + common + "/>\n"; break;
      default: text += "<SEPARATOR/>\n"; break;
    }
  }
  text += "</TOOLBAR>\n</TOOLBARSET>\n";
  return text;
}

// Sets up the program folder and the object store that the benchmarks share. The store is declared
// last and so destroyed first, which is why the destructor unregisters it before any member goes.
class Program {
 public:
  Program()
      : program_(
            "quillory-toolbar-bench",
            [](const fs::path& folder) {
              for (int file = 0; file < 20; ++file) {
                WriteText(folder / "Toolbars" / ("bench" + std::to_string(file) + ".xml"), ToolbarFile(file));
              }
              // The functions receive the item's number as n, so the answers vary along the
              // toolbar: item 3 is refused and item 4 accepted. Item 4 has the value "#00ff14";
              // since 10 + n has two digits for 0 to 29, each value is a complete six-digit
              // colour.
              WriteText(folder / "Toolbars" / "Bench" / "command.htm",
                        "<html><head><script>function canAcceptCommand(n) { return n % 3 != 0; }"
                        "function isCommandChecked(n) { return n % 5 == 0; }"
                        "function getCurrentValue(n) { return '#00ff' + (10 + n); }"
                        "function getDynamicContent() { return ['Arial;id=arial', 'Times', 'Courier'];}"
                        "function receiveArguments(n) {}</script></head><body></body></html>");
              // A real picture is written so that the buttons have an image to load.
              QImage picture(20, 20, QImage::Format_RGB32);
              picture.fill(QColor(Qt::red));
              picture.save(QString::fromStdString((folder / "Toolbars" / "Bench" / "pic.png").string()), "PNG");
            },
            true) {
    SetURLObjectStore(&store_);
  }
  ~Program() { SetURLObjectStore(nullptr); }

 private:
  BenchProgram program_;
  CorvelURLObjectStore store_;
};

// Built on the first call and kept for the whole run. Each benchmark calls it before its timed
// loop, so writing the files is not measured.
Program& TheProgram() {
  static Program program;
  return program;
}

// A fresh manager in each round makes every round read the files; its construction and destruction
// are part of the time.
void BM_Read20ToolbarFilesOf30Items(benchmark::State& state) {
  TheProgram();
  for (auto _ : state) {
    JSToolbarManager manager;
    manager.LoadToolbarFiles();
    benchmark::DoNotOptimize(manager.ToolbarOrder().size());
  }
}
BENCHMARK(BM_Read20ToolbarFilesOf30Items)->Unit(benchmark::kMillisecond);

// Times UpdateItems alone: loading the files and creating the toolbar window happen before the
// loop. The host window is created without WS_VISIBLE.
void BM_IdleUpdateOf30ItemToolbar(benchmark::State& state) {
  TheProgram();
  JSToolbarManager manager;
  manager.LoadToolbarFiles();
  CWnd host;
  host.CreateEx(0, nullptr, u"bench", WS_POPUP, 0, 0, 1200, 40, nullptr, nullptr);
  JSToolbarWnd toolbar(*manager.FindToolbar(u"bar0"), true, false, CBRS_BORDER_BOTTOM, true);
  const RECT place{0, 0, 1200, 40};
  toolbar.Create(&host, 1, &place, false);
  for (auto _ : state) toolbar.UpdateItems(true, false);
}
BENCHMARK(BM_IdleUpdateOf30ItemToolbar)->Unit(benchmark::kMicrosecond);

// A shown frame with its 10 document toolbars docked, all refreshed once.
struct ToolbarFrame {
  // TheProgram must come first, as it writes the files that LoadToolbarFiles reads. The closing
  // UpdateAll brings the items up to date, so the idle benchmark starts with nothing left to
  // refresh.
  ToolbarFrame() {
    TheProgram();
    manager.LoadToolbarFiles();
    // Frame windows in the MFC manner delete themselves once destroyed, so the destructor calls
    // DestroyWindow and no delete.
    frame = new CFrameWnd;
    frame->Create(nullptr, u"bench", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 1600, 900});
    UINT ids = 1000;
    list = manager.CreateFrameToolbars(frame, kToolbarInDocumentFrames, ids);
    list->ApplyInitialLayout();
    list->UpdateAll();
  }
  // The toolbars go while their frame still exists; the manager they came from is a member and
  // outlives both.
  ~ToolbarFrame() {
    list.reset();
    frame->DestroyWindow();
  }
  JSToolbarManager manager;
  CFrameWnd* frame;
  std::unique_ptr<JSToolbarWndList> list;
};

// Each round gives every toolbar one idle call. The counter records how many toolbars there were,
// so the time can be read against the number.
void BM_IdleTurnOfFrameWith10UnchangedToolbars(benchmark::State& state) {
  ToolbarFrame frame;
  for (auto _ : state) {
    for (JSToolbarWnd* toolbar : frame.list->CreationOrder()) benchmark::DoNotOptimize(toolbar->OnIdle(0));
  }
  state.counters["toolbars"] = static_cast<double>(frame.list->CreationOrder().size());
}
BENCHMARK(BM_IdleTurnOfFrameWith10UnchangedToolbars)->Unit(benchmark::kMicrosecond);

// In contrast to the idle turn, each round refreshes all the toolbars even though nothing changed
// in between.
void BM_AllAtOnceUpdateOfFrameWith10Toolbars(benchmark::State& state) {
  ToolbarFrame frame;
  for (auto _ : state) frame.list->UpdateAll();
}
BENCHMARK(BM_AllAtOnceUpdateOfFrameWith10Toolbars)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

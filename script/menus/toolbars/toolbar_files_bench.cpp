// The toolbars as the program reads and refreshes them: reading 20 toolbar
// files of 30 items each, and the idle refresh of a toolbar window of 30
// items of one command file.
#include <benchmark/benchmark.h>

#include <QColor>
#include <QImage>
#include <filesystem>
#include <string>

#include "images/store/url_object_store.h"
#include "script/menus/bench_program.h"
#include "script/menus/toolbars/js_toolbar_manager.h"
#include "script/menus/toolbars/js_toolbar_wnd.h"

namespace {

namespace fs = std::filesystem;
using menus_bench::BenchProgram;
using menus_bench::WriteText;

// Thirty items of every kind but the menu button, most of one command file.
std::string ToolbarFile(int file) {
  const std::string f = std::to_string(file);
  std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TOOLBARSET>\n<TOOLBAR id=\"bar" + f +
                     "\" label=\"Bar " + f + "\" update=\"onEdit\">\n";
  for (int i = 0; i < 30; ++i) {
    const std::string id = "i" + f + "_" + std::to_string(i);
    const std::string common = " id=\"" + id + "\" toolTip=\"Item " + id + "\" arguments=\"" + std::to_string(i) +
                               "\" file=\"Toolbars/Bench/command.htm\" update=\"onSelChange, onEdit\"";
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

class Program {
 public:
  Program()
      : program_(
            "quillory-toolbar-bench",
            [](const fs::path& folder) {
              for (int file = 0; file < 20; ++file) {
                WriteText(folder / "Toolbars" / ("bench" + std::to_string(file) + ".xml"), ToolbarFile(file));
              }
              WriteText(folder / "Toolbars" / "Bench" / "command.htm",
                        "<html><head><script>function canAcceptCommand(n) { return n % 3 != 0; }"
                        "function isCommandChecked(n) { return n % 5 == 0; }"
                        "function getCurrentValue(n) { return '#00ff' + (10 + n); }"
                        "function getDynamicContent() { return ['Arial;id=arial', 'Times', 'Courier'];}"
                        "function receiveArguments(n) {}</script></head><body></body></html>");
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

Program& TheProgram() {
  static Program program;
  return program;
}

void BM_Read20ToolbarFilesOf30Items(benchmark::State& state) {
  TheProgram();
  for (auto _ : state) {
    JSToolbarManager manager;
    manager.LoadToolbarFiles();
    benchmark::DoNotOptimize(manager.ToolbarOrder().size());
  }
}
BENCHMARK(BM_Read20ToolbarFilesOf30Items)->Unit(benchmark::kMillisecond);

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

}  // namespace

BENCHMARK_MAIN();

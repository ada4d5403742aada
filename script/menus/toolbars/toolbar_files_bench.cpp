// The toolbars as the program reads and refreshes them: reading 20 toolbar
// files of 30 items each, and the idle refresh of a toolbar window of 30
// items of one command file.
#include <benchmark/benchmark.h>

#include <QColor>
#include <QImage>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "foundation/config/app_folders.h"
#include "foundation/markup_lexing/config_problem_report.h"
#include "images/store/url_object_store.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/native_path.h"
#include "platform/gdi/gui_runtime.h"
#include "platform/win/system/message_box.h"
#include "script/api/script_api.h"
#include "script/menus/toolbars/js_toolbar_manager.h"
#include "script/menus/toolbars/js_toolbar_wnd.h"
#include "script/runtime/js_interp.h"
#include "script/runtime/script_host.h"
#include "shell/app/program_services.h"

namespace {

namespace fs = std::filesystem;

void WriteText(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path) << text;
}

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
  Program() {
    gdi::EnsureGuiApplication();
    folder_ = fs::temp_directory_path() / "quillory-toolbar-bench";
    fs::remove_all(folder_);
    fs::copy(QUILLORY_SOURCE_CONFIG, folder_, fs::copy_options::recursive);
    for (int file = 0; file < 20; ++file) {
      WriteText(folder_ / "Toolbars" / ("bench" + std::to_string(file) + ".xml"), ToolbarFile(file));
    }
    WriteText(folder_ / "Toolbars" / "Bench" / "command.htm",
              "<html><head><script>function canAcceptCommand(n) { return n % 3 != 0; }"
              "function isCommandChecked(n) { return n % 5 == 0; }"
              "function getCurrentValue(n) { return '#00ff' + (10 + n); }"
              "function getDynamicContent() { return ['Arial;id=arial', 'Times', 'Courier'];}"
              "function receiveArguments(n) {}</script></head><body></body></html>");
    QImage picture(20, 20, QImage::Format_RGB32);
    picture.fill(QColor(Qt::red));
    picture.save(QString::fromStdString((folder_ / "Toolbars" / "Bench" / "pic.png").string()), "PNG");
    std::u16string mountPoint(GetAppConfigurationFolder().View());
    mountPoint.pop_back();
    pl::MountFolder(mountPoint, folder_.string());
    StartProgramServices(problems_);
    InstallScriptApi();
    SetURLObjectStore(&store_);
    GetScriptHostServices().messageBox = [](const CString& text, UINT) {
      std::fprintf(stderr, "%s\n", pl::ToUtf8(text.View()).c_str());
      return IDOK;
    };
    page_ = host::NewPageDocument();
    SetJSCurrentDocument(page_);
  }
  ~Program() {
    host::CloseDocument(page_);
    SetURLObjectStore(nullptr);
    RemoveScriptApi();
    StopProgramServices();
    fs::remove_all(folder_);
  }

 private:
  fs::path folder_;
  ConfigProblemLog problems_;
  CorvelURLObjectStore store_;
  CorvelDoc* page_ = nullptr;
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
  JSToolbarWnd toolbar(manager, *manager.FindToolbar(u"bar0"), nullptr);
  toolbar.CreateEx(0, nullptr, u"bench", WS_POPUP, 0, 0, 1200, 40, nullptr, nullptr);
  toolbar.CreateItemWindows(true);
  for (auto _ : state) toolbar.UpdateAllItems();
}
BENCHMARK(BM_IdleUpdateOf30ItemToolbar)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

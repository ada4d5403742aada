// The insert bar as the program builds it: loading an objects folder of 300
// object files in 10 categories, and making their buttons one per idle step.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "foundation/config/app_folders.h"
#include "foundation/markup_lexing/config_problem_report.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/native_path.h"
#include "platform/gdi/gui_runtime.h"
#include "platform/win/system/message_box.h"
#include "script/api/script_api.h"
#include "script/menus/insert_bar/object_paths.h"
#include "script/menus/insert_bar/pod_doc.h"
#include "script/runtime/js_interp.h"
#include "script/runtime/script_host.h"
#include "shell/app/program_services.h"

namespace {

namespace fs = std::filesystem;

void WriteText(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path) << text;
}

// Ten categories of 30 objects: 20 listed (some inside menu buttons), the
// rest found by the folder scan.
std::string InsertBarFile() {
  std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<insertbar>\n";
  for (int c = 0; c < 10; ++c) {
    const std::string folder = "Cat" + std::to_string(c);
    text += "<category id=\"" + folder + "\" folder=\"" + folder + "\" name=\"Category " + std::to_string(c) +
            "\" showIf=\"!_VIEW_CODE\">\n";
    for (int i = 0; i < 20; ++i) {
      const std::string file = folder + "/Object" + std::to_string(i) + ".htm";
      if (i % 5 == 4) {
        text += "<menubutton id=\"m" + std::to_string(c * 100 + i) + "\" name=\"Menu\"><button file=\"" + file +
                "\" name=\"Item\"/></menubutton>\n";
      } else {
        text += "<button id=\"b" + std::to_string(c * 100 + i) + "\" name=\"Object " + std::to_string(i) +
                "\" file=\"" + file + "\" enabled=\"_VIEW_DESIGN, !_FILE_TEMPLATE\"/>\n";
      }
      if (i % 7 == 6) text += "<separator/>\n";
    }
    text += "</category>\n";
  }
  return text + "</insertbar>\n";
}

class Program {
 public:
  Program() {
    gdi::EnsureGuiApplication();
    folder_ = fs::temp_directory_path() / "quillory-insert-bar-bench";
    fs::remove_all(folder_);
    fs::copy(QUILLORY_SOURCE_CONFIG, folder_, fs::copy_options::recursive);
    WriteText(folder_ / "Objects" / "insertbar.xml", InsertBarFile());
    for (int c = 0; c < 10; ++c) {
      for (int i = 0; i < 30; ++i) {
        WriteText(folder_ / "Objects" / ("Cat" + std::to_string(c)) / ("Object" + std::to_string(i) + ".htm"),
                  "<!-- menu-location: Insert -->\n<html><head><title>Object</title><script>"
                  "function objectTag() { return '<b>x</b>'; }</script></head><body></body></html>");
      }
    }
    std::u16string mountPoint(GetAppConfigurationFolder().View());
    mountPoint.pop_back();
    pl::MountFolder(mountPoint, folder_.string());
    StartProgramServices(problems_);
    InstallScriptApi();
    GetScriptHostServices().messageBox = [](const CString& text, UINT) {
      std::fprintf(stderr, "%s\n", pl::ToUtf8(text.View()).c_str());
      return IDOK;
    };
  }
  ~Program() {
    RemoveScriptApi();
    StopProgramServices();
    fs::remove_all(folder_);
  }

 private:
  fs::path folder_;
  ConfigProblemLog problems_;
};

Program& TheProgram() {
  static Program program;
  return program;
}

void BM_Load300ObjectFolder(benchmark::State& state) {
  TheProgram();
  for (auto _ : state) {
    CPodDoc doc;
    doc.LoadInsertBarFile(GetObjectsFolder());
    benchmark::DoNotOptimize(doc.CategoryCount());
  }
}
BENCHMARK(BM_Load300ObjectFolder)->Unit(benchmark::kMillisecond);

// One idle step makes one button.
void BM_MakeButtonPerIdleStep(benchmark::State& state) {
  TheProgram();
  auto doc = std::make_unique<CPodDoc>();
  doc->LoadInsertBarFile(GetObjectsFolder());
  for (auto _ : state) {
    if (!doc->CreateSomeButtons()) {
      state.PauseTiming();
      doc = std::make_unique<CPodDoc>();
      doc->LoadInsertBarFile(GetObjectsFolder());
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_MakeButtonPerIdleStep)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

// The menus as the program builds and updates them: loading a menu file of
// full size (1,500 items in 60 menus and 200 shortcuts), and updating a
// pop-up of 100 items of one command file before it opens.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "foundation/config/app_folders.h"
#include "foundation/markup_lexing/config_problem_report.h"
#include "platform/afx/menu.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/native_path.h"
#include "platform/win/system/message_box.h"
#include "script/api/script_api.h"
#include "script/menus/js_menu_manager.h"
#include "script/runtime/js_evaluate.h"
#include "script/runtime/js_interp.h"
#include "script/runtime/script_host.h"
#include "shell/app/program_services.h"

namespace {

namespace fs = std::filesystem;

void WriteText(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path) << text;
}

std::string MenuFile() {
  std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<MENUS>\n<SHORTCUTLIST id=\"Panel\">\n";
  for (int i = 0; i < 200; ++i) {
    text += "<SHORTCUT key=\"Ctrl+Alt+F" + std::to_string(i % 24 + 1) + "\" id=\"s" + std::to_string(i) +
            "\" command=\"var s = " + std::to_string(i) + ";\"/>\n";
  }
  text += "</SHORTCUTLIST>\n<MENUBAR id=\"TLMainWindow\">\n<MENU name=\"_Commands\" id=\"BenchCommands\">\n";
  for (int i = 0; i < 100; ++i) {
    text += "<MENUITEM name=\"Command _" + std::to_string(i) + "\" file=\"Menus/Bench/command.htm\" arguments=\"" +
            std::to_string(i) + "\" id=\"c" + std::to_string(i) + "\"/>\n";
  }
  text += "</MENU>\n";
  for (int menu = 0; menu < 59; ++menu) {
    text += "<MENU name=\"Menu _" + std::to_string(menu) + "\" id=\"m" + std::to_string(menu) + "\">\n";
    for (int i = 0; i < 24; ++i) {
      text += "<MENUITEM name=\"Item %_" + std::to_string(i) + "\" key=\"Ctrl+Shift+" + static_cast<char>('A' + i) +
              "\" id=\"i" + std::to_string(menu) + "_" + std::to_string(i) +
              "\" command=\"var x = 1;\" enabled=\"true\" CHECKED=\"false\"/>\n";
      if (i % 8 == 7) text += "<SEPARATOR/>\n";
    }
    text += "</MENU>\n";
  }
  text += "</MENUBAR>\n</MENUS>\n";
  return text;
}

// The program's services over a copy of the shipped configuration holding
// the menu file and the command file.
class Program {
 public:
  Program() {
    folder_ = fs::temp_directory_path() / "quillory-menu-bench";
    fs::remove_all(folder_);
    fs::copy(QUILLORY_SOURCE_CONFIG, folder_, fs::copy_options::recursive);
    WriteText(folder_ / "Menus" / "czmenus.xml", MenuFile());
    WriteText(folder_ / "Menus" / "Bench" / "command.htm",
              "<html><head><script>function canAcceptCommand(n) { return n % 3 != 0; }"
              "function isCommandChecked(n) { return n % 5 == 0; }"
              "function receiveArguments(n) {}</script></head><body></body></html>");
    std::u16string mountPoint(GetAppConfigurationFolder().View());
    mountPoint.pop_back();
    pl::MountFolder(mountPoint, folder_.string());
    StartProgramServices(problems_);
    InstallScriptApi();
    GetScriptHostServices().messageBox = [](const CString& text, UINT) {
      std::fprintf(stderr, "%s\n", pl::ToUtf8(text.View()).c_str());
      return IDOK;
    };
    page_ = host::NewPageDocument();
    SetJSCurrentDocument(page_);
  }
  ~Program() {
    host::CloseDocument(page_);
    RemoveScriptApi();
    StopProgramServices();
    fs::remove_all(folder_);
  }

 private:
  fs::path folder_;
  ConfigProblemLog problems_;
  CorvelDoc* page_ = nullptr;
};

Program& TheProgram() {
  static Program program;
  return program;
}

void BM_LoadFullSizeMenuFile(benchmark::State& state) {
  TheProgram();
  for (auto _ : state) {
    JSMenuManager manager;
    benchmark::DoNotOptimize(manager.Load());
  }
}
BENCHMARK(BM_LoadFullSizeMenuFile)->Unit(benchmark::kMillisecond);

// As a frame does when the pop-up opens: every item asked for its state
// and text, with the evaluation cache on.
void BM_UpdatePopupOf100CommandItems(benchmark::State& state) {
  TheProgram();
  JSMenuManager manager;
  manager.Load();
  CMenu* popup = CMenu::FromHandle(manager.FindMenu(u"BenchCommands"));
  for (auto _ : state) {
    SetEvaluationCaching(true);
    CMenuCmdUI update;
    update.m_pMenu = popup;
    update.m_nIndexMax = popup->GetMenuItemCount();
    for (update.m_nIndex = 0; update.m_nIndex < update.m_nIndexMax; ++update.m_nIndex) {
      update.m_nID = popup->GetMenuItemID(static_cast<int>(update.m_nIndex));
      manager.OnUpdateCommand(&update);
    }
    SetEvaluationCaching(false);
  }
}
BENCHMARK(BM_UpdatePopupOf100CommandItems)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

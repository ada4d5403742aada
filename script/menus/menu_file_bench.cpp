// The menus as the program builds and updates them: loading a menu file of
// full size (1,500 items in 60 menus and 200 shortcuts), and updating a
// pop-up of 100 items of one command file before it opens.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "platform/afx/menu.h"
#include "script/menus/bench_program.h"
#include "script/menus/js_menu_manager.h"
#include "script/runtime/js_evaluate.h"

namespace {

namespace fs = std::filesystem;
using menus_bench::BenchProgram;
using menus_bench::WriteText;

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
  Program()
      : program_(
            "quillory-menu-bench",
            [](const fs::path& folder) {
              WriteText(folder / "Menus" / "czmenus.xml", MenuFile());
              WriteText(folder / "Menus" / "Bench" / "command.htm",
                        "<html><head><script>function canAcceptCommand(n) { return n % 3 != 0; }"
                        "function isCommandChecked(n) { return n % 5 == 0; }"
                        "function receiveArguments(n) {}</script></head><body></body></html>");
            },
            true) {}

 private:
  BenchProgram program_;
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

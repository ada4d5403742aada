// Typing into a page whose elements call behaviors while the behavior
// controller follows the page's edits, against the same page with the
// controller following nothing; and the actions folder read cold (every
// action opened from its HTML) against warm (from the file cache's records).
// The program's services, script API and shipped configuration run over a
// scratch copy; the page opens into a frame and view on the offscreen
// platform and real Qt key events go to the view's widget, each followed by
// the window's events and the idle work up to idle. Prints key=value lines.
//   behavior_typing [BEHAVIORS [KEYS [ACTIONS]]]   (50 behaviors, 400 keys, 40 actions)
#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/page_files.h"
#include "bench/program_under_bench.h"
#include "engine/document/core/cz_corvel_doc.h"
#include "engine/model/history/edit_descriptor.h"
#include "engine/model/names/tag_ids.h"
#include "engine/view/frame/corvel_frame.h"
#include "engine/view/selection/view_selection_controller.h"
#include "engine/view/services/view_services_double.h"
#include "engine/view/view/corvel_view.h"
#include "extensions-ui/behaviors/behavior_doc_opener.h"
#include "extensions-ui/behaviors/behavior_doc_template.h"
#include "extensions-ui/behaviors/behavior_palette_frame.h"
#include "foundation/config/app_folders.h"
#include "foundation/config/file_cache.h"
#include "foundation/markup_lexing/config_problem_report.h"
#include "foundation/neighbours/app_neighbours.h"
#include "foundation/neighbours/neighbour_services.h"
#include "foundation/strings/string_tables.h"
#include "platform/afx/doc_template.h"
#include "platform/afx/menu.h"
#include "platform/afx/win_app.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/native_path.h"
#include "platform/fs/program_folder.h"
#include "platform/fs/scratch_folder.h"
#include "platform/fs/test_files.h"
#include "platform/gdi/gui_runtime.h"
#include "platform/win/input/window_widget_qt.h"
#include "platform/win/windows/window_automation.h"
#include "script/api/script_api.h"
#include "script/documents/document_scripts.h"
#include "script/runtime/js_engine.h"
#include "shell/app/program_services.h"

namespace {

using bench::Clock;
using bench::MillisecondsSince;

// An action of its own function for each number, as the shipped ones are
// written.
std::string NumberedAction(int number) {
  const std::string name = "QV_bench" + std::to_string(number);
  return "<html><head><title>Bench " + std::to_string(number) + "</title><script>\n" + "function " + name +
         "(text) { alert(text); }\n" + "function behaviorFunction() { return '" + name + "'; }\n" +
         "function applyBehavior() { return \"" + name + "('\" + document.forms[0].message.value + \"')\"; }\n" +
         "function inspectBehavior(call) { var open = call.indexOf(\"('\"), close = call.lastIndexOf(\"')\");\n" +
         "  if (open > 0 && close > open) document.forms[0].message.value = call.substring(open + 2, close); }\n" +
         "</script></head><body><form><textarea name=\"message\"></textarea></form></body></html>";
}

// The program with the extra actions in its configuration and the behavior
// controller as the program makes it.
class BehaviorProgram : public bench::ProgramUnderBench {
 public:
  explicit BehaviorProgram(int actions)
      : ProgramUnderBench("behavior-bench", [actions](const std::filesystem::path& configuration) {
          for (int i = 0; i < actions; ++i) {
            std::ofstream file(configuration / "Behaviors/Actions" / ("Bench " + std::to_string(i) + ".htm"));
            file << NumberedAction(i);
          }
        }) {}
  ~BehaviorProgram() {
    if (BehaviorPaletteFrame* controller = BehaviorPaletteFrame::Existing())
      controller->ResetTarget(BehaviorPaletteFrame::kForgetDocument | BehaviorPaletteFrame::kForgetTarget);
    CloseAllPages();
    DestroyBehaviorPaletteFrame();
  }
};

// Paragraphs and images in turn, each calling a behavior, with the typed
// paragraph in the middle.
std::string PageWithBehaviors(int behaviors) {
  std::string body;
  for (int i = 0; i < behaviors; ++i) {
    if (i == behaviors / 2) body += "<p>Typed here:</p>";
    if (i % 2 == 0)
      body += "<p onClick=\"QV_popupMsg('Paragraph " + std::to_string(i) + "')\">Paragraph " + std::to_string(i) +
              " of the page, with a line of text around it.</p>";
    else
      body += "<a href=\"#\"><img src=\"i" + std::to_string(i) + ".gif\" onMouseOver=\"QV_popupMsg('Image " +
              std::to_string(i) + "')\" border=\"0\"></a>";
  }
  return "<html><head><title>Behaviors</title><script language=\"JavaScript\" type=\"text/JavaScript\">\n<!--\n"
         "function QV_popupMsg(text) { alert(text); }\n//-->\n</script></head><body>" +
         body + "<p>The end.</p></body></html>";
}

// Every action of the folder read through a template of its own, as the
// controller's first use reads them; the first pass writes the records the
// second one reads.
bool LoadActions(int expected) {
  for (const char* pass : {"cold", "warm"}) {
    BehaviorDocOpener opener;
    CMenu menu;
    menu.CreatePopupMenu();
    const Clock::time_point start = Clock::now();
    size_t read = 0;
    int opened = 0;
    {
      BehaviorDocTemplate actions(&menu, opener);
      actions.BuildMenus();
      actions.LoadAll();
      read = actions.Catalog().Actions().size();
      for (const BehaviorActionEntry& action : actions.Catalog().Actions()) opened += action.opened ? 1 : 0;
      actions.Clear();
    }
    std::printf("actions_%s_ms=%.3f\nactions_%s_read=%zu\nactions_%s_opened=%d\n", pass, MillisecondsSince(start), pass,
                read, pass, opened);
    menu.DestroyMenu();
    if (static_cast<int>(read) < expected) return false;
  }
  return true;
}

int TypeBesideBehaviors(int behaviors, int keys, int actions) {
  BehaviorProgram program(actions);
  if (!LoadActions(actions)) return 1;
  CorvelView* view = program.Open(PageWithBehaviors(behaviors));
  if (!view) return 1;
  CorvelDoc* doc = program.Doc();
  RunPos caret;
  if (!bench::CaretInTypedParagraph(doc, caret) || !view->PlaceCaret(caret)) return 1;
  view->GetViewSelection()->ScrollIntoView(view, true, false);
  program.Settle();
  BehaviorPaletteFrame* controller = BehaviorPaletteFrame::GetInstance();
  RunRange at;
  at.Set(caret.run, caret.offset, caret.run, caret.offset, 1);
  controller->OnSelectionChanged(0, doc, at, view);
  std::printf("handlers=%zu\n", controller->HandlerCount());
  if (static_cast<int>(controller->HandlerCount()) != behaviors) return 1;
  // Off and on in turn, so both see the page at much the same size.
  std::vector<double> off;
  std::vector<double> on;
  for (int round = 0; round < 4; ++round) {
    controller->ResetTarget(BehaviorPaletteFrame::kForgetDocument | BehaviorPaletteFrame::kForgetTarget);
    const std::vector<double> offRound = bench::TypeKeys(program, view, keys / 4);
    off.insert(off.end(), offRound.begin(), offRound.end());
    RunRange selection;
    if (!view->GetSelectionRange()) return 1;
    selection = *view->GetSelectionRange();
    controller->OnSelectionChanged(0, doc, selection, view);
    const std::vector<double> onRound = bench::TypeKeys(program, view, keys / 4);
    on.insert(on.end(), onRound.begin(), onRound.end());
  }
  bench::PrintKeyTimes("off", off);
  bench::PrintKeyTimes("on", on);
  // Typing leaves the behaviors as they were.
  return static_cast<int>(controller->HandlerCount()) == behaviors ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const int behaviors = argc >= 2 ? std::atoi(argv[1]) : 50;
  const int keys = argc >= 3 ? std::atoi(argv[2]) : 400;
  const int actions = argc >= 4 ? std::atoi(argv[3]) : 40;
  if (behaviors <= 0 || keys < 4 || actions < 0) {
    std::fprintf(stderr, "usage: behavior_typing [BEHAVIORS [KEYS [ACTIONS]]]\n");
    return 2;
  }
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  gdi::EnsureGuiApplication();
  const int status = TypeBesideBehaviors(behaviors, keys, actions);
  if (status) std::fprintf(stderr, "behavior_typing: failed\n");
  std::printf("peak_rss_kb=%ld\n", bench::PeakRssKilobytes());
  return status;
}

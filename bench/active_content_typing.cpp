// Typing into a page of converted movies while the converter list follows
// the page's edits, against the same page with the list following nothing.
// The program's services, script API and shipped converters run over a copy
// of the shipped configuration; the page opens into a frame and view on the
// offscreen platform and real Qt key events go to the view's widget, each
// followed by the window's events and the idle work up to idle. Prints
// key=value lines.
//   active_content_typing [GROUPS [KEYS]]   (30 groups, 400 keys)
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/page_files.h"
#include "bench/program_under_bench.h"
#include "engine/model/names/tag_ids.h"
#include "engine/view/selection/view_selection_controller.h"
#include "engine/view/view/corvel_view.h"
#include "extensions-ui/active-content/active_content_convert.h"
#include "extensions-ui/active-content/active_content_converter_list.h"
#include "platform/gdi/gui_runtime.h"
#include "script/api/document/page_fact_natives.h"
#include "script/documents/document_scripts.h"

namespace {

// The program with the converter list consulted by pages, as the program
// has it after start-up.
class ActiveContentProgram : public bench::ProgramUnderBench {
 public:
  ActiveContentProgram() : ProgramUnderBench("active-content-bench") {
    TheActiveContentConverters().Reset();
    GetPageFactNeighbours().activeContentConverters = []() -> CActiveContentConverterList* {
      return &TheActiveContentConverters();
    };
  }
  ~ActiveContentProgram() {
    TheActiveContentConverters().FollowDocument(nullptr);
    CloseAllPages();
    GetPageFactNeighbours().activeContentConverters = nullptr;
    TheActiveContentConverters().Reset();
  }
};

// Paragraphs and SWF movies in turn, with the typed paragraph in the middle.
std::string PageWithMovies(int groups) {
  std::string body;
  for (int i = 0; i < groups; ++i) {
    if (i == groups / 2) body += "<p>Typed here:</p>";
    body += "<p>Movie " + std::to_string(i) + " of the page, with a line of text around it.</p>";
    body += "<embed src=\"movie" + std::to_string(i) + ".swf\" width=\"320\" height=\"240\">";
  }
  return "<html><head><title>Movies</title></head><body>" + body + "<p>The end.</p></body></html>";
}

int CountTags(::Run* root, int tag) {
  int count = 0;
  for (::Run* run = root->GetFirstChild(); run; run = NextInDocument(run, root))
    if (run->IsTagged() && run->tag == tag) ++count;
  return count;
}

int TypeBesideGroups(int groups, int keys) {
  ActiveContentProgram program;
  CorvelView* view = program.Open(PageWithMovies(groups));
  if (!view) return 1;
  CorvelDoc* doc = program.Doc();
  RunRange body;
  body.SetRunSpan(doc->GetBodyRun(), doc->GetBodyRun());
  if (!ConvertActiveContentInRange(doc, body, kConvertCreate)) return 1;
  program.Settle();
  const int converted = CountTags(doc->GetBodyRun(), TAG_NOSCRIPT);
  std::printf("converted_groups=%d\n", converted);
  if (converted != groups) return 1;
  RunPos caret;
  if (!bench::CaretInTypedParagraph(doc, caret) || !view->PlaceCaret(caret)) return 1;
  view->GetViewSelection()->ScrollIntoView(view, true, false);
  program.Settle();
  ActiveContentConverters& list = TheActiveContentConverters();
  // Off and on in turn, so both see the page at much the same size.
  std::vector<double> off;
  std::vector<double> on;
  for (int round = 0; round < 4; ++round) {
    list.FollowDocument(nullptr);
    const std::vector<double> offRound = bench::TypeKeys(program, view, keys / 4);
    off.insert(off.end(), offRound.begin(), offRound.end());
    list.FollowDocument(doc);
    const std::vector<double> onRound = bench::TypeKeys(program, view, keys / 4);
    on.insert(on.end(), onRound.begin(), onRound.end());
  }
  list.FollowDocument(nullptr);
  bench::PrintKeyTimes("off", off);
  bench::PrintKeyTimes("on", on);
  // Typing beside the groups leaves them as they were.
  return CountTags(doc->GetBodyRun(), TAG_NOSCRIPT) == groups && CountTags(doc->GetBodyRun(), TAG_SCRIPT) >= groups ? 0
                                                                                                                    : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const int groups = argc >= 2 ? std::atoi(argv[1]) : 30;
  const int keys = argc >= 3 ? std::atoi(argv[2]) : 400;
  if (groups <= 0 || keys < 4) {
    std::fprintf(stderr, "usage: active_content_typing [GROUPS [KEYS]]\n");
    return 2;
  }
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  gdi::EnsureGuiApplication();
  const int status = TypeBesideGroups(groups, keys);
  if (status) std::fprintf(stderr, "active_content_typing: failed\n");
  std::printf("peak_rss_kb=%ld\n", bench::PeakRssKilobytes());
  return status;
}

// Typing into a page of converted movies while the converter list follows
// the page's edits, against the same page with the list following nothing.
// The program's services, script API and shipped converters run over a copy
// of the shipped configuration; the page opens into a frame and view on the
// offscreen platform and real Qt key events go to the view's widget, each
// followed by the window's events and the idle work up to idle. Prints
// key=value lines.
//   active_content_typing [GROUPS [KEYS]]   (30 groups, 400 keys)
#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/page_files.h"
#include "bench/page_window.h"
#include "engine/document/core/cz_corvel_doc.h"
#include "engine/model/history/edit_descriptor.h"
#include "engine/model/names/tag_ids.h"
#include "engine/view/frame/corvel_frame.h"
#include "engine/view/selection/view_selection_controller.h"
#include "engine/view/services/view_services_double.h"
#include "engine/view/view/corvel_view.h"
#include "extensions-ui/active-content/active_content_convert.h"
#include "extensions-ui/active-content/active_content_converter_list.h"
#include "foundation/config/app_folders.h"
#include "foundation/config/file_cache.h"
#include "foundation/markup_lexing/config_problem_report.h"
#include "foundation/neighbours/app_neighbours.h"
#include "foundation/neighbours/neighbour_services.h"
#include "foundation/strings/string_tables.h"
#include "platform/afx/doc_template.h"
#include "platform/afx/win_app.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/native_path.h"
#include "platform/fs/program_folder.h"
#include "platform/fs/scratch_folder.h"
#include "platform/fs/test_files.h"
#include "platform/gdi/gui_runtime.h"
#include "platform/win/input/window_widget_qt.h"
#include "platform/win/windows/window_automation.h"
#include "script/api/document/page_fact_natives.h"
#include "script/api/script_api.h"
#include "script/documents/document_scripts.h"
#include "script/runtime/js_engine.h"
#include "shell/app/program_services.h"

namespace {

using bench::Clock;
using bench::MillisecondsSince;

CString& UserFolder() {
  static CString folder;
  return folder;
}

// The configuration overlay over a scratch copy of the shipped folder, the
// program's services and script API, and the converter list consulted by
// pages, as the program has them after start-up.
class ProgramUnderBench {
 public:
  ProgramUnderBench() {
    // The settings and the runtime folder stay in the scratch folder too.
    std::filesystem::create_directories(scratch_ / "run");
    std::filesystem::permissions(scratch_ / "run", std::filesystem::perms::owner_all);
    setenv("XDG_RUNTIME_DIR", (scratch_ / "run").c_str(), 1);
    setenv("QUILLORY_REGISTRY_DIR", (scratch_ / "registry").c_str(), 1);
    UserFolder() = CString(pl::FromUtf8(scratch_ / "user") + u"\\");
    std::filesystem::create_directories(scratch_ / "user");
    std::filesystem::copy(pl::SourceDir() + "/config", scratch_ / "program", std::filesystem::copy_options::recursive);
    pl::MountFolder(MountPoint(), scratch_ / "program");
    AppNeighbours& app = GetAppNeighbours();
    app.isMultiUserConfiguration = [] { return false; };
    app.getUserDataFolder = [](CString& folder) {
      folder = UserFolder();
      return true;
    };
    StartProgramServices(problems_);
    InstallScriptApi();
    TheActiveContentConverters().Reset();
    GetPageFactNeighbours().activeContentConverters = []() -> CActiveContentConverterList* {
      return &TheActiveContentConverters();
    };
    // Edits opened only once a change is made, as the program opens them.
    FoundationNeighbourServices& neighbours = GetFoundationNeighbourServices();
    neighbours.documentBeginEdit = [](CorvelDoc* document, const RunRange& range, const EditDescriptor& descriptor) {
      document->BeginEdit(range, descriptor);
    };
    neighbours.documentEndEdit = [](CorvelDoc* document) { document->EndEdit(); };
    pages_ =
        new CMultiDocTemplate(1, RUNTIME_CLASS(CZCorvelDoc), RUNTIME_CLASS(CorvelFrame), RUNTIME_CLASS(CZCorvelView));
    app_.AddDocTemplate(pages_);
  }
  ~ProgramUnderBench() {
    TheActiveContentConverters().FollowDocument(nullptr);
    app_.CloseAllDocuments(FALSE);
    Settle();
    GetFoundationNeighbourServices().documentBeginEdit = nullptr;
    GetFoundationNeighbourServices().documentEndEdit = nullptr;
    GetPageFactNeighbours().activeContentConverters = nullptr;
    TheActiveContentConverters().Reset();
    RemoveScriptApi();
    StopProgramServices();
    RunPendingScriptEngineStop();
    SaveFileCache(false);
    FreeStringTables();
    GetAppNeighbours() = AppNeighbours();
    const pl::ProgramLocation& program = pl::GetProgramLocation();
    pl::MountFolder(MountPoint(), program.configurationMounted ? program.configuration : std::string());
  }
  ProgramUnderBench(const ProgramUnderBench&) = delete;
  ProgramUnderBench& operator=(const ProgramUnderBench&) = delete;

  // The page written into the scratch site, in a shown window.
  CorvelView* Open(const std::string& markup) {
    const std::string path = scratch_.Write("site/page.htm", markup);
    CorvelView* view = bench::OpenInShownWindow(*pages_, path, doc_);
    if (view) Settle();
    return view;
  }

  void Settle() {
    PumpUntilIdle();
    doubles_.RunIdleUntilDone();
    PumpUntilIdle();
  }

  CorvelDoc* Doc() const { return doc_; }

 private:
  std::u16string MountPoint() const {
    std::u16string point(configFolder_.View());
    point.pop_back();
    return point;
  }

  pl::ScratchFolder scratch_{"active-content-bench"};
  CString configFolder_ = GetAppConfigurationFolder();
  ConfigProblemLog problems_;
  ViewServicesDouble doubles_;
  CWinApp app_;
  CMultiDocTemplate* pages_ = nullptr;
  CorvelDoc* doc_ = nullptr;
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

// The end of the paragraph beginning "Typed here:".
bool CaretInTypedParagraph(CorvelDoc* doc, RunPos& caret) {
  ::Run* body = doc->GetBodyRun();
  for (::Run* run = body->GetFirstChild(); run; run = NextInDocument(run, body)) {
    if (!run->IsText() || !run->parent || run->parent->tag != TAG_P) continue;
    CString text;
    run->GetText(text);
    if (text.View().starts_with(u"Typed here:")) {
      caret = RunPos{run, run->TextLengthFrom(0)};
      return true;
    }
  }
  return false;
}

double Percentile(std::vector<double> values, double share) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[std::min(values.size() - 1, static_cast<size_t>(share * static_cast<double>(values.size())))];
}

// Per-key times of keys typed at the caret.
std::vector<double> Type(ProgramUnderBench& program, CorvelView* view, int keys) {
  QWidget* widget = pl::WidgetOf(view->m_hWnd);
  std::vector<double> times;
  for (int key = 0; key < keys; ++key) {
    const Clock::time_point start = Clock::now();
    const QString text(QChar(u'a' + key % 26));
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A + key % 26, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_A + key % 26, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &release);
    program.Settle();
    times.push_back(MillisecondsSince(start));
  }
  return times;
}

void Print(const char* name, const std::vector<double>& times) {
  std::printf("%s_key_median_ms=%.4f\n%s_key_p90_ms=%.4f\n", name, bench::Median(times), name, Percentile(times, 0.9));
}

int TypeBesideGroups(int groups, int keys) {
  ProgramUnderBench program;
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
  if (!CaretInTypedParagraph(doc, caret) || !view->PlaceCaret(caret)) return 1;
  view->GetViewSelection()->ScrollIntoView(view, true, false);
  program.Settle();
  ActiveContentConverters& list = TheActiveContentConverters();
  // Off and on in turn, so both see the page at much the same size.
  std::vector<double> off;
  std::vector<double> on;
  for (int round = 0; round < 4; ++round) {
    list.FollowDocument(nullptr);
    const std::vector<double> offRound = Type(program, view, keys / 4);
    off.insert(off.end(), offRound.begin(), offRound.end());
    list.FollowDocument(doc);
    const std::vector<double> onRound = Type(program, view, keys / 4);
    on.insert(on.end(), onRound.begin(), onRound.end());
  }
  list.FollowDocument(nullptr);
  Print("off", off);
  Print("on", on);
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

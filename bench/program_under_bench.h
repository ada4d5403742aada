// The program as a typing benchmark meets it: the configuration overlay over
// a scratch copy of the shipped folder, the program's services and script
// API, and the page template, as the program has them after start-up; pages
// open into a shown frame and view on the offscreen platform and real Qt key
// events go to the view's widget, each followed by the window's events and
// the idle work up to idle. A benchmark adds what its own feature needs.
#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "bench/page_files.h"
#include "bench/page_window.h"
#include "engine/document/core/cz_corvel_doc.h"
#include "engine/model/history/edit_descriptor.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "engine/view/frame/corvel_frame.h"
#include "engine/view/services/view_services_double.h"
#include "engine/view/view/corvel_view.h"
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
#include "platform/win/input/window_widget_qt.h"
#include "platform/win/windows/window_automation.h"
#include "script/api/script_api.h"
#include "script/documents/document_scripts.h"
#include "script/runtime/js_engine.h"
#include "shell/app/program_services.h"

namespace bench {

class ProgramUnderBench {
 public:
  // prepareConfiguration writes into the configuration's copy before it is
  // mounted.
  explicit ProgramUnderBench(const char* scratchName,
                             const std::function<void(const std::filesystem::path&)>& prepareConfiguration = {})
      : scratch_(scratchName) {
    // The settings and the runtime folder stay in the scratch folder too.
    std::filesystem::create_directories(scratch_ / "run");
    std::filesystem::permissions(scratch_ / "run", std::filesystem::perms::owner_all);
    setenv("XDG_RUNTIME_DIR", (scratch_ / "run").c_str(), 1);
    setenv("QUILLORY_REGISTRY_DIR", (scratch_ / "registry").c_str(), 1);
    UserFolder() = CString(pl::FromUtf8(scratch_ / "user") + u"\\");
    std::filesystem::create_directories(scratch_ / "user");
    std::filesystem::copy(pl::SourceDir() + "/config", scratch_ / "program", std::filesystem::copy_options::recursive);
    if (prepareConfiguration) prepareConfiguration(std::filesystem::path(scratch_ / "program"));
    pl::MountFolder(MountPoint(), scratch_ / "program");
    AppNeighbours& app = GetAppNeighbours();
    app.isMultiUserConfiguration = [] { return false; };
    app.getUserDataFolder = [](CString& folder) {
      folder = UserFolder();
      return true;
    };
    StartProgramServices(problems_);
    InstallScriptApi();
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
    CloseAllPages();
    GetFoundationNeighbourServices().documentBeginEdit = nullptr;
    GetFoundationNeighbourServices().documentEndEdit = nullptr;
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
    CorvelView* view = OpenInShownWindow(*pages_, path, doc_);
    if (view) Settle();
    return view;
  }

  // For a benchmark whose own parts go once the pages have.
  void CloseAllPages() {
    app_.CloseAllDocuments(FALSE);
    Settle();
  }

  void Settle() {
    PumpUntilIdle();
    doubles_.RunIdleUntilDone();
    PumpUntilIdle();
  }

  CorvelDoc* Doc() const { return doc_; }

 private:
  static CString& UserFolder() {
    static CString folder;
    return folder;
  }
  std::u16string MountPoint() const {
    std::u16string point(configFolder_.View());
    point.pop_back();
    return point;
  }

  pl::ScratchFolder scratch_;
  CString configFolder_ = GetAppConfigurationFolder();
  ConfigProblemLog problems_;
  ViewServicesDouble doubles_;
  CWinApp app_;
  CMultiDocTemplate* pages_ = nullptr;
  CorvelDoc* doc_ = nullptr;
};

// Per-key times of keys typed at the caret.
inline std::vector<double> TypeKeys(ProgramUnderBench& program, CorvelView* view, int keys) {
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

// The end of the paragraph beginning "Typed here:", where the benchmarks'
// pages take their keys.
inline bool CaretInTypedParagraph(CorvelDoc* doc, RunPos& caret) {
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

inline void PrintKeyTimes(const char* name, const std::vector<double>& times) {
  std::printf("%s_key_median_ms=%.4f\n%s_key_p90_ms=%.4f\n", name, Median(times), name, Percentile(times, 0.9));
}

}  // namespace bench

// Start-up driver. The program runs as its main window; "--site-check" runs
// its main road headless over a site folder instead: every page is opened
// as a document (code page detected, parsed into a run tree, structure
// cached) and saved again, and a page the user did not change must come
// back byte for byte.
#include <signal.h>
#include <stdlib.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "SiteManager/site_manager.h"
#include "engine/document/core/corvel_doc.h"
#include "engine/document/core/cz_corvel_doc.h"
#include "engine/model/runs/run.h"
#include "extensions-ui/active-content/active_content_converter_list.h"
#include "extensions-ui/behaviors/behavior_palette_frame.h"
#include "foundation/encodings/encoding_table.h"
#include "foundation/files/file_url_paths.h"
#include "foundation/strings/string_tables.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/native_path.h"
#include "platform/fs/program_folder.h"
#include "platform/gdi/font_database_warm_up.h"
#include "platform/gdi/gui_runtime.h"
#include "platform/res/resource_library.h"
#include "platform/shell/shell_folders.h"
#include "resources/program/resource.h"
#include "script/api/script_api.h"
#include "script/menus/frames/program_menus.h"
#include "shell/app/command_line_options.h"
#include "shell/app/cz_corvel_app.h"
#include "shell/app/picture_services.h"
#include "shell/app/program_services.h"
#include "shell/app/settings_problem_notice.h"
#include "shell/app/site_listing.h"
#include "shell/app/startup/deliverables.h"
#include "shell/app/startup/early_handoff.h"
#include "shell/app/startup/launch_command.h"
#include "shell/program/program_wiring.h"
#include "shell/program/seams.h"
#include "siteviews/shared/entry/site_window_entry.h"
#include "workflow/script/quit_with_drafts.h"

namespace {

// What start-up takes from the script menus and the site manager, and the
// exit from the site window's entry points, which sit above the
// application.
class ProgramStartupServices : public StartupServices {
 public:
  void SynchronizeTemplates() override { CZSiteManager::GetInstance().SynchronizeAllTemplates(); }
  void InstallMainWindowMenus(CFrameWnd* mainFrame) override { ::InstallMainWindowMenus(mainFrame); }
  // The converters' files close while the script engine still runs.
  void FreeActiveContentConverters() override { TheActiveContentConverters().Reset(); }
  void DestroySiteWindowFrames() override { ShutdownSiteWindow(); }
  void DestroyBehaviorsPanel() override { DestroyBehaviorPaletteFrame(); }
  bool ConfirmQuitWithOpenDrafts() override { return ::ConfirmQuitWithOpenDrafts() != 0; }
};

volatile std::sig_atomic_t g_stopRequested = 0;

void RequestStop(int) { g_stopRequested = 1; }

// Interrupting the job ends it between pages, so that the scratch copy is
// still removed.
void StopBetweenPagesOnSignals() {
  struct sigaction action {};
  action.sa_handler = RequestStop;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGHUP, &action, nullptr);
}

// A private folder for the copy of the site, removed however the job ends.
class ScratchCopy {
 public:
  ScratchCopy() {
    std::string pattern = (std::filesystem::temp_directory_path() / "quillory-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
      throw std::filesystem::filesystem_error("cannot make a scratch folder", pattern,
                                              std::error_code(errno, std::generic_category()));
    folder_ = pattern;
  }
  ~ScratchCopy() {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  ScratchCopy(const ScratchCopy&) = delete;
  ScratchCopy& operator=(const ScratchCopy&) = delete;

  std::filesystem::path Site() const { return folder_ / "site"; }

 private:
  std::filesystem::path folder_;
};

std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Walks with an explicit stack: pages may nest deeper than the call stack.
size_t CountRuns(Run* root) {
  size_t count = 0;
  std::vector<Run*> pending{root};
  while (!pending.empty()) {
    Run* run = pending.back();
    pending.pop_back();
    ++count;
    for (Run* child = run->FirstChildRaw(); child; child = child->NextRaw()) pending.push_back(child);
  }
  return count;
}

std::string EncodingName(int codePage) {
  if (const EncodingInfo* info = GetEncodingTable().GetEncoding(codePage); info && !info->name.IsEmpty())
    return pl::ToUtf8(info->name);
  return "code page " + std::to_string(codePage);
}

struct PageResult {
  bool opened = false;
  bool identical = false;
  int codePage = 0;
  size_t runs = 0;
  std::string error;
};

// The page is a copy inside a copy of the site, saved over itself: a page
// saved into another folder would have its relative links moved.
PageResult OpenAndSave(const std::filesystem::path& page, const std::filesystem::path& original) {
  PageResult result;
  CorvelDoc doc;
  if (!doc.OnOpenDocument(CString(pl::FromUtf8(page.string())))) {
    result.error = pl::ToUtf8(doc.GetLastError());
    return result;
  }
  result.opened = true;
  result.codePage = doc.GetEncoding();
  result.runs = CountRuns(doc.GetRootRun());
  if (!doc.OnSaveDocument(CString(pl::FromUtf8(page.string())))) {
    result.error = pl::ToUtf8(doc.GetLastError());
    return result;
  }
  result.identical = ReadBytes(page) == ReadBytes(original);
  return result;
}

// A full Windows-form path among a problem's arguments is shown as the
// user's own path.
std::u16string ShownArgument(const CString& arg) {
  const std::u16string text(arg.View());
  const bool fullPath = text.size() > 2 && text[1] == u':' && text[2] == u'\\';
  return fullPath ? pl::ToDisplayPath(text) : text;
}

void ReportConfigProblem(const ConfigProblem& problem) {
  std::vector<std::u16string> shown;
  for (const CString& arg : problem.args) shown.push_back(ShownArgument(arg));
  const char16_t* format = LookupLocalizedString(problem.key);
  std::string text;
  if (*format) {
    std::vector<pl::FormatArg> args(shown.begin(), shown.end());
    CString message;
    FormatUIText(message, format, pl::FormatArgs(args));
    text = pl::ToUtf8(message);
  } else {
    // A text missing from the resources still says what it is about.
    text = "configuration problem " + pl::ToUtf8(problem.key);
    for (const std::u16string& arg : shown) text += " " + pl::ToUtf8(arg);
  }
  std::fprintf(stderr, "Quillory: %s\n", text.c_str());
}

// What the program loads or starts beside itself and cannot find: a command
// that needs one fails, and the reason is said once at the start.
void SayMissingDeliverables() {
  for (const Deliverable& deliverable : FindDeliverables(pl::GetProgramLocation()))
    if (!deliverable.present)
      std::fprintf(stderr, "Quillory: %s is missing (looked for at %s): build or install it with the program\n",
                   deliverable.name.c_str(), deliverable.path.c_str());
}

void PrintDeliverablesPresent() {
  for (const Deliverable& deliverable : FindDeliverables(pl::GetProgramLocation()))
    if (deliverable.present) std::printf("  have %-32s %s\n", deliverable.name.c_str(), deliverable.path.c_str());
}

void PrintSkipped(const std::vector<SkippedSiteEntry>& skipped) {
  for (const SkippedSiteEntry& entry : skipped)
    std::printf("  skip %-32s %s\n", entry.path.string().c_str(), entry.reason.c_str());
}

// The library the program's own text names, made the framework's source of
// texts and resources; the program cannot speak without it.
bool LoadProgramResourceLibrary() {
  CString name;
  if (!name.LoadString(IDS_RESOURCE_LIBRARY)) return false;
  HINSTANCE library = pl::LoadResourceLibrary((pl::GetProgramFolderPath() + std::u16string(name.View())).c_str());
  if (!library) return false;
  AfxSetResourceHandle(library);
  return true;
}

bool LoadResourcesOrSay() {
  if (LoadProgramResourceLibrary()) return true;
  CString message;
  message.LoadString(IDS_RESOURCE_LIBRARY_FAILED);
  std::fprintf(stderr, "Quillory: %s\n",
               message.IsEmpty() ? "the resource library could not be loaded" : pl::ToUtf8(message).c_str());
  return false;
}

int RunSiteJob(const std::filesystem::path& site) {
  if (!LoadResourcesOrSay()) return 1;
  // The application object runs the idle work between pages, and holds
  // the slot through which it asks the picture store to purge.
  CZCorvelApp app;
  ConfigProblemLog problems;
  StartProgramServices(problems);
  app.urlObjectStore = app.Neighbours().CreateUrlObjectStore();
  InstallScriptApi();
  for (const ConfigProblem& problem : problems.Problems()) ReportConfigProblem(problem);
  SayMissingDeliverables();
  PrintDeliverablesPresent();

  ScratchCopy scratch;
  SiteListing listing = ListSite(site);
  CopySiteFiles(site, scratch.Site(), listing);
  PrintSkipped(listing.skipped);

  // As in the editor, a blank page stays open throughout: the script engine
  // stops when the last document goes, and would otherwise start again for
  // every page.
  CZCorvelDoc blank;
  blank.OnNewDocument();

  int failures = 0;
  size_t done = 0;
  size_t totalRuns = 0;
  const auto start = std::chrono::steady_clock::now();
  for (const std::filesystem::path& page : listing.pages) {
    if (g_stopRequested) break;
    const std::string name = page.string();
    PageResult r;
    try {
      r = OpenAndSave(scratch.Site() / page, site / page);
    } catch (const std::exception& error) {
      r.error = error.what();
    }
    ++done;
    if (!r.opened || !r.identical) {
      ++failures;
      std::printf("  FAIL %-32s %s\n", name.c_str(), r.error.empty() ? "saved copy differs" : r.error.c_str());
      continue;
    }
    totalRuns += r.runs;
    // Between pages the editor would wait for the user: its idle work runs.
    RunIdleWork();
    std::printf("  ok   %-32s %s, %zu runs, saved unchanged\n", name.c_str(), EncodingName(r.codePage).c_str(), r.runs);
  }
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  blank.OnCloseDocument();
  RemoveScriptApi();
  StopProgramServices();
  std::printf("Quillory: %zu pages of %s opened and saved, %zu runs, %d failed, %zu skipped, %lld ms\n", done,
              site.c_str(), totalRuns, failures, listing.skipped.size(), static_cast<long long>(ms.count()));
  if (g_stopRequested) {
    std::fprintf(stderr, "Quillory: stopped before the last page\n");
    return 130;
  }
  return failures == 0 ? 0 : 2;
}

// A command file named by a file address of this system ("file:///home/..."),
// as the program spells the address of that path.
CString ProgramScriptSwitch(const std::string& argument) {
  constexpr std::string_view kFileSwitch = "-qvjs=file://";
  if (std::string_view(argument).substr(0, kFileSwitch.size()) != kFileSwitch ||
      argument.size() <= kFileSwitch.size() || argument[kFileSwitch.size()] != '/')
    return CString(pl::FromUtf8(argument));
  CString address;
  PathToFileURL(CString(pl::FromNative(argument.substr(kFileSwitch.size()))), address);
  return u"-qvjs=" + address;
}

// A page named on the command line in the form the program names files in
// (a file dialog's, "Z:\home\..."): a page named otherwise would be
// another document to the program, and outside any of its sites.
CString ProgramPagePath(const std::string& argument) {
  std::error_code ignored;
  return CString(pl::FromNative(std::filesystem::absolute(argument, ignored).lexically_normal().string()));
}

// The application's command line: pages made absolute, switches as given,
// joined with the value of a switch that holds a blank quoted. The
// application reads it as a desktop line: one that begins with a switch
// opens no file, a script switch's value runs to the line's end, and a
// launch-and-administer switch counts only first. Here switches may stand
// anywhere: the pages go first (after such a first switch), the other
// switches after them in their order, the script switches last.
CString ProgramCommandLine(const std::vector<std::string>& arguments) {
  std::vector<CString> line;
  std::vector<CString> switches;
  std::vector<CString> scripts;
  for (const std::string& argument : arguments) {
    if (argument.rfind("-qvjs=", 0) == 0) {
      scripts.push_back(ProgramScriptSwitch(argument));
    } else if (IsProgramSwitch(argument)) {
      const bool leads = argument == "-qvlaunchandadmin" && &argument == &arguments.front();
      (leads ? line : switches).emplace_back(pl::FromUtf8(argument));
    } else if (!argument.empty() && argument[0] == '/' && argument.find('/', 1) == std::string::npos) {
      // "/word" is a switch of the desktop line, "/folder/name" a page.
      switches.emplace_back(pl::FromUtf8(argument));
    } else {
      line.emplace_back(ProgramPagePath(argument));
    }
  }
  line.insert(line.end(), switches.begin(), switches.end());
  line.insert(line.end(), scripts.begin(), scripts.end());
  return JoinCommandLine(line);
}

// A connection password given on the command line can be read in the
// process list; "-qvconnectionpw=-" reads it from standard input instead,
// and a password given either way is blanked in the process's arguments.
constexpr std::string_view kPasswordSwitch = "-qvconnectionpw=";

void TakePasswordsOffTheCommandLine(int argc, char** argv, std::vector<std::string>& arguments) {
  for (std::string& argument : arguments) {
    if (argument != std::string(kPasswordSwitch) + "-") continue;
    std::string password;
    std::getline(std::cin, password);
    if (!password.empty() && password.back() == '\r') password.pop_back();
    argument = std::string(kPasswordSwitch) + password;
  }
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]).substr(0, kPasswordSwitch.size()) != kPasswordSwitch) continue;
    for (char* at = argv[i] + kPasswordSwitch.size(); *at; ++at) *at = '*';
  }
}

// The program as its main window: the application's start-up, then its
// message loop until the main window closes. A start that handed its pages
// to a copy already running ends here too, successfully; one that a copy
// already listening takes ends before anything is loaded.
int RunMainWindow(const std::vector<std::string>& arguments) {
  settings_problem_notice::Install();
  const CString commandLine = ProgramCommandLine(arguments);
  if (const std::optional<int> handedOver = HandOverBeforeStarting(commandLine)) return *handedOver;
  gdi::EnsureGuiApplication();
  const gdi::FontDatabaseWarmUp fonts;
  if (!LoadResourcesOrSay()) return 1;
  ProgramStartupServices startupServices;
  CZCorvelApp app;
  ConfigProblemLog problems;
  InstallProgramServices(problems);
  for (const ConfigProblem& problem : problems.Problems()) ReportConfigProblem(problem);
  SayMissingDeliverables();
  app.SetStartupServices(&startupServices);
  app.SetCommandLine(commandLine);
  int status = 0;
  if (app.InitInstance()) {
    LogEmptyServiceSlots();
    status = app.Run();
  }
  RemoveProgramServices();
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  CommandLineOptions options = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  TakePasswordsOffTheCommandLine(argc, argv, options.pages);
  switch (options.action) {
    case CommandLineOptions::Action::kRefuse:
      std::fprintf(stderr, "quillory: %s\n%s\n", options.error.c_str(), kUsageLine);
      return 64;
    case CommandLineOptions::Action::kHelp:
      std::printf(
          "%s\n"
          "Opens the main window, with each PAGE in a document window; a page given while the\n"
          "program already runs opens in the running copy.\n"
          "  --site-check  open every page of SITE-FOLDER (by default the sample site it ships)\n"
          "                as the editor does, without a window, save it again in a scratch copy\n"
          "                of the site and check that an unchanged page comes back byte for byte;\n"
          "                the site folder itself is never written\n"
          "  --help        show this text\n"
          "  --version     show the program's version\n",
          kUsageLine);
      return 0;
    case CommandLineOptions::Action::kVersion: std::printf("Quillory %s\n", QUILLORY_VERSION); return 0;
    case CommandLineOptions::Action::kRun: try { return RunMainWindow(options.pages);
      } catch (const std::exception& failure) {
        std::fprintf(stderr, "Quillory: %s\n", failure.what());
        return 1;
      }
    case CommandLineOptions::Action::kSiteCheck: break;
  }
  const std::filesystem::path site = options.site ? *options.site : pl::GetProgramLocation().sampleSite;
  std::error_code error;
  if (!std::filesystem::is_directory(site, error)) {
    std::fprintf(stderr, "Quillory: no site folder at %s\n", site.c_str());
    return 1;
  }
  StopBetweenPagesOnSignals();
  try {
    return RunSiteJob(site);
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "Quillory: %s\n", failure.what());
    return 1;
  }
}

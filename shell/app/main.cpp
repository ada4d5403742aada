// Start-up driver. Until the application shell exists it runs the program's
// main road headless over a site folder: every page is opened as a document
// (code page detected, parsed into a run tree, structure cached) and saved
// again, and a page the user did not change must come back byte for byte.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/document/core/corvel_doc.h"
#include "engine/document/core/cz_corvel_doc.h"
#include "engine/model/runs/run.h"
#include "platform/base/strings/utf.h"
#include "shell/app/picture_services.h"
#include "shell/app/program_services.h"

namespace {

namespace fs = std::filesystem;

bool IsPage(const fs::path& path) {
  static const char* const kExtensions[] = {".htm", ".html", ".php", ".asp", ".dwt", ".lbi"};
  const std::string ext = path.extension().string();
  for (const char* known : kExtensions) {
    if (ext == known) return true;
  }
  return false;
}

std::string ReadBytes(const fs::path& path) {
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

struct PageResult {
  bool opened = false;
  bool identical = false;
  int codePage = 0;
  size_t runs = 0;
  CString error;
};

// The page is a copy inside a copy of the site, saved over itself: a page
// saved into another folder would have its relative links moved.
PageResult OpenAndSave(const fs::path& page, const fs::path& original) {
  PageResult result;
  CorvelDoc doc;
  if (!doc.OnOpenDocument(CString(pl::FromUtf8(page.string())))) {
    result.error = doc.GetLastError();
    return result;
  }
  result.opened = true;
  result.codePage = doc.GetEncoding();
  result.runs = CountRuns(doc.GetRootRun());
  if (!doc.OnSaveDocument(CString(pl::FromUtf8(page.string())))) {
    result.error = doc.GetLastError();
    return result;
  }
  result.identical = ReadBytes(page) == ReadBytes(original);
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  const fs::path site = argc > 1 ? fs::path(argv[1]) : fs::path(QUILLORY_SOURCE_DIR) / "samples" / "site";
  if (!fs::is_directory(site)) {
    std::fprintf(stderr, "Quillory: no site folder at %s\n", site.c_str());
    return 1;
  }
  ConfigProblemLog problems;
  StartProgramServices(problems);
  for (const ConfigProblem& problem : problems.Problems()) {
    std::string args;
    for (const CString& arg : problem.args) {
      args += ' ';
      args += pl::ToUtf8(arg);
    }
    std::fprintf(stderr, "Quillory: configuration problem %s:%s\n", pl::ToUtf8(problem.key).c_str(), args.c_str());
  }

  const fs::path scratch = fs::temp_directory_path() / ("quillory-" + std::to_string(::getpid()));
  fs::create_directories(scratch);
  const fs::path siteCopy = scratch / "site";
  fs::copy(site, siteCopy, fs::copy_options::recursive);
  std::vector<fs::path> pages;
  for (const auto& entry : fs::recursive_directory_iterator(site)) {
    if (entry.is_regular_file() && IsPage(entry.path())) pages.push_back(entry.path());
  }
  std::sort(pages.begin(), pages.end());

  // As in the editor, a blank page stays open throughout: the script engine
  // stops when the last document goes, and would otherwise start again for
  // every page.
  CZCorvelDoc blank;
  blank.OnNewDocument();

  int failures = 0;
  size_t totalRuns = 0;
  const auto start = std::chrono::steady_clock::now();
  for (const fs::path& page : pages) {
    const PageResult r = OpenAndSave(siteCopy / fs::relative(page, site), page);
    const std::string name = fs::relative(page, site).string();
    if (!r.opened || !r.identical) {
      ++failures;
      std::printf("  FAIL %-32s %s\n", name.c_str(),
                  r.error.IsEmpty() ? "saved copy differs" : pl::ToUtf8(r.error).c_str());
      continue;
    }
    totalRuns += r.runs;
    // Between pages the editor would wait for the user: its idle work runs.
    RunIdleWork();
    std::printf("  ok   %-32s code page %5d, %5zu runs, saved unchanged\n", name.c_str(), r.codePage, r.runs);
  }
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  fs::remove_all(scratch);
  blank.OnCloseDocument();
  StopProgramServices();
  std::printf("Quillory: %zu pages of %s opened and saved, %zu runs, %d failed, %lld ms\n", pages.size(),
              site.c_str(), totalRuns, failures, static_cast<long long>(ms.count()));
  return failures == 0 ? 0 : 2;
}

// Times the program's own open and save of real pages for scripts/bench, one
// measurement a process. Prints key=value lines.
//   quillory_pages startup             when main began and when the page
//                                      services were ready, on the clock the
//                                      parent reads, and the resident memory
//   quillory_pages open PAGE ROUNDS    first open, then the median reopen
//   quillory_pages save COPY ORIGINAL ROUNDS
//                                      saves of the unchanged page over its
//                                      copy, the fsyncs timed apart
//   quillory_pages folder COPY ORIGINAL
//                                      every page of a folder copy opened,
//                                      saved over itself and compared
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/page_files.h"
#include "engine/document/core/corvel_doc.h"
#include "engine/document/core/page_services_scope.h"
#include "engine/markup/parser/server_languages.h"
#include "foundation/encodings/code_pages.h"
#include "foundation/encodings/encoding_table.h"
#include "foundation/encodings/text_conversion.h"
#include "foundation/markup_lexing/custom_tags.h"
#include "foundation/markup_lexing/server_markup_delimiters.h"
#include "platform/base/strings/utf.h"

namespace {

namespace fs = std::filesystem;
using bench::Clock;
using bench::MillisecondsSince;

double fsyncMilliseconds = 0;

CString PathText(const fs::path& path) { return CString(pl::FromUtf8(path.string())); }

bool Open(const fs::path& page) {
  CorvelDoc doc;
  return doc.OnOpenDocument(PathText(page)) != FALSE;
}

int TimeSave(const fs::path& copy, const fs::path& original, int rounds) {
  CorvelDoc doc;
  if (!doc.OnOpenDocument(PathText(copy))) return 1;
  std::vector<double> writes, syncs;
  for (int round = 0; round < rounds; ++round) {
    fsyncMilliseconds = 0;
    const Clock::time_point start = Clock::now();
    if (!doc.OnSaveDocument(PathText(copy))) return 1;
    const double total = MillisecondsSince(start);
    writes.push_back(total - fsyncMilliseconds);
    syncs.push_back(fsyncMilliseconds);
  }
  std::printf("save_ms=%.3f\nfsync_ms=%.3f\nidentical=%d\n", bench::Median(writes), bench::Median(syncs),
              bench::ReadBytes(copy) == bench::ReadBytes(original) ? 1 : 0);
  return 0;
}

int CheckFolder(const fs::path& copy, const fs::path& original) {
  int pages = 0, identical = 0;
  const Clock::time_point start = Clock::now();
  for (const fs::path& page : bench::PagesUnder(original)) {
    ++pages;
    const fs::path target = copy / fs::relative(page, original);
    CorvelDoc doc;
    if (doc.OnOpenDocument(PathText(target)) && doc.OnSaveDocument(PathText(target)) &&
        bench::ReadBytes(target) == bench::ReadBytes(page)) {
      ++identical;
    } else {
      std::fprintf(stderr, "differs: %s\n", page.c_str());
    }
  }
  std::printf("folder_ms=%.3f\npages=%d\nidentical_pages=%d\n", MillisecondsSince(start), pages, identical);
  return 0;
}

}  // namespace

// Every fsync of a save is timed here, so that the save's own work can be
// told apart from waiting for the disk.
extern "C" int __real_fsync(int fd);
extern "C" int __wrap_fsync(int fd) {
  const Clock::time_point start = Clock::now();
  const int result = __real_fsync(fd);
  fsyncMilliseconds += MillisecondsSince(start);
  return result;
}

int main(int argc, char** argv) {
  const double mainAt = bench::MonotonicMilliseconds();
  const std::vector<std::string> args(argv + 1, argv + argc);
  PageServicesScope services;
  int status = 2;
  if (args.size() == 1 && args[0] == "startup") status = bench::PrintStartup(mainAt);
  if (args.size() == 3 && args[0] == "open") status = bench::TimeOpen(args[1], std::atoi(args[2].c_str()), Open);
  if (args.size() == 4 && args[0] == "save") status = TimeSave(args[1], args[2], std::atoi(args[3].c_str()));
  if (args.size() == 3 && args[0] == "folder") status = CheckFolder(args[1], args[2]);
  if (status == 2) std::fprintf(stderr, "usage: quillory_pages startup|open|save|folder ...\n");
  if (status == 1) std::fprintf(stderr, "quillory_pages: %s failed\n", args[0].c_str());
  std::printf("peak_rss_kb=%ld\n", bench::PeakRssKilobytes());
  return status;
}

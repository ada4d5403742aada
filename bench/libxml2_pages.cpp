// The same measurements as quillory_pages, made with libxml2's HTML reader
// (htmlReadFile) and writer (htmlDocDump), for scripts/bench to compare.
#include <libxml/HTMLparser.h>
#include <libxml/HTMLtree.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/page_files.h"

namespace {

namespace fs = std::filesystem;
using bench::Clock;
using bench::MillisecondsSince;

// These options only silence libxml2's reports on a faulty page; main judges success by the
// returned status.
constexpr int kParseOptions = HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING;

// The step bench::TimeOpen times, so each figure covers both building the tree and freeing it.
// xmlFreeDoc accepts null, so a failed read needs no branch.
bool Open(const fs::path& page) {
  htmlDocPtr doc = htmlReadFile(page.c_str(), nullptr, kParseOptions);
  xmlFreeDoc(doc);
  return doc != nullptr;
}

// Writes the tree over the copy; the time of the fsync comes back apart.
bool Save(htmlDocPtr doc, const fs::path& copy, double& writeMs, double& syncMs) {
  Clock::time_point start = Clock::now();
  FILE* out = std::fopen(copy.c_str(), "wb");
  if (!out) return false;
  // The flush belongs to the write time: without it, bytes still in the stdio buffer would miss
  // the fsync below.
  const bool written = htmlDocDump(out, doc) >= 0 && std::fflush(out) == 0;
  writeMs = MillisecondsSince(start);
  start = Clock::now();
  const bool synced = fsync(fileno(out)) == 0;
  syncMs = MillisecondsSince(start);
  // fclose comes first in the chain so that the file is closed even when the write or the sync
  // failed.
  return std::fclose(out) == 0 && written && synced;
}

// The tree is read once, before the first Save truncates the copy, and every round writes that
// same tree. The comparison at the end therefore sees the last round's file.
int TimeSave(const fs::path& copy, const fs::path& original, int rounds) {
  htmlDocPtr doc = htmlReadFile(copy.c_str(), nullptr, kParseOptions);
  if (!doc) return 1;
  std::vector<double> writes, syncs;
  for (int round = 0; round < rounds; ++round) {
    double writeMs = 0, syncMs = 0;
    if (!Save(doc, copy, writeMs, syncMs)) {
      xmlFreeDoc(doc);
      return 1;
    }
    writes.push_back(writeMs);
    syncs.push_back(syncMs);
  }
  xmlFreeDoc(doc);
  std::printf("save_ms=%.3f\nfsync_ms=%.3f\nidentical=%d\n", bench::Median(writes), bench::Median(syncs),
              bench::ReadBytes(copy) == bench::ReadBytes(original) ? 1 : 0);
  return 0;
}

int CheckFolder(const fs::path& copy, const fs::path& original) {
  int pages = 0, identical = 0;
  const Clock::time_point start = Clock::now();
  for (const fs::path& page : bench::PagesUnder(original)) {
    ++pages;
    // With original/a/b.htm this gives copy/a/b.htm, which must already exist.
    const fs::path target = copy / fs::relative(page, original);
    htmlDocPtr doc = htmlReadFile(target.c_str(), nullptr, kParseOptions);
    double writeMs = 0, syncMs = 0;
    // A page that fails to read or save still counts in pages but not in identical_pages, and the
    // run goes on.
    if (doc && Save(doc, target, writeMs, syncMs) && bench::ReadBytes(target) == bench::ReadBytes(page)) ++identical;
    xmlFreeDoc(doc);
  }
  std::printf("folder_ms=%.3f\npages=%d\nidentical_pages=%d\n", MillisecondsSince(start), pages, identical);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const double mainAt = bench::MonotonicMilliseconds();
  const std::vector<std::string> args(argv + 1, argv + argc);
  // 2 means no mode matched; the modes return 0 or 1, so args[0] exists whenever the failure
  // message prints.
  int status = 2;
  if (args.size() == 1 && args[0] == "startup") {
    // Done explicitly so that the ready time includes the library's set-up, otherwise left to the
    // first parse.
    xmlInitParser();
    status = bench::PrintStartup(mainAt);
  }
  if (args.size() == 3 && args[0] == "open") status = bench::TimeOpen(args[1], std::atoi(args[2].c_str()), Open);
  if (args.size() == 4 && args[0] == "save") status = TimeSave(args[1], args[2], std::atoi(args[3].c_str()));
  if (args.size() == 3 && args[0] == "folder") status = CheckFolder(args[1], args[2]);
  if (status == 2) std::fprintf(stderr, "usage: libxml2_pages startup|open|save|folder ...\n");
  if (status == 1) std::fprintf(stderr, "libxml2_pages: %s failed\n", args[0].c_str());
  xmlCleanupParser();
  std::printf("peak_rss_kb=%ld\n", bench::PeakRssKilobytes());
  return status;
}

// A large page for the editing view's benchmarks: the bodies of the sample
// site's pages joined until the page holds the given size, under the site's
// style sheet.
#pragma once

#include <cstddef>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "platform/fs/test_files.h"

inline std::string MakeSampleSiteBenchPage(size_t bytes) {
  const std::filesystem::path site = std::filesystem::path(pl::SourceDir()) / "samples" / "site";
  const std::regex body("<body[^>]*>([\\s\\S]*?)</body>", std::regex::icase);
  std::vector<std::string> bodies;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(site)) {
    if (entry.path().extension() != ".html") continue;
    std::smatch match;
    const std::string text = pl::ReadFileBytes(entry.path().string());
    if (std::regex_search(text, match, body)) bodies.push_back(match[1].str());
  }
  std::string page =
      "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\n<html>\n<head>\n"
      "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=iso-8859-1\">\n<title>Bench</title>\n"
      "<link rel=\"stylesheet\" type=\"text/css\" href=\"css/site.css\">\n</head>\n<body>\n";
  while (page.size() < bytes && !bodies.empty())
    for (const std::string& b : bodies) page += b + "\n";
  return page + "</body>\n</html>\n";
}

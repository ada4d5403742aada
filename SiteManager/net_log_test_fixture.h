// Tests that watch the network performance log: a scratch desktop (the
// log folder on it or not) and a fresh log run per test.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "SiteManager/net_perf_log.h"
#include "SiteManager/site_texts_test_fixture.h"

class NetLogTest : public SiteTextsTest {
 protected:
  void SetUp() override {
    SiteTextsTest::SetUp();
    const char* former = std::getenv("XDG_DESKTOP_DIR");
    formerDesktop_ = former ? former : "";
    hadDesktop_ = former != nullptr;
    std::filesystem::create_directories(desktop_.path());
    ::setenv("XDG_DESKTOP_DIR", desktop_.path().c_str(), 1);
    NetPerfLogBeginRun();
  }
  void TearDown() override {
    NetPerfLogBeginRun();
    if (hadDesktop_)
      ::setenv("XDG_DESKTOP_DIR", formerDesktop_.c_str(), 1);
    else
      ::unsetenv("XDG_DESKTOP_DIR");
    SiteTextsTest::TearDown();
  }

  std::string LogFolder() const { return desktop_ / "ql3netperformancelog"; }
  void MakeLogFolder() const { std::filesystem::create_directories(LogFolder()); }

  // The files of the log folder.
  std::vector<std::string> LogFiles() const {
    std::vector<std::string> files;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(LogFolder(), ignored))
      files.push_back(entry.path().string());
    return files;
  }
  // The rows of the one log file, each split at its tabs.
  std::vector<std::vector<std::string>> LogRows() const {
    std::vector<std::vector<std::string>> rows;
    const std::vector<std::string> files = LogFiles();
    if (files.size() != 1) return rows;
    const std::string text = pl::ReadFileBytes(files[0]);
    size_t start = 0;
    for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
      std::vector<std::string> columns;
      const std::string line = text.substr(start, end - start);
      size_t from = 0;
      for (size_t tab; (tab = line.find('\t', from)) != std::string::npos; from = tab + 1)
        columns.push_back(line.substr(from, tab - from));
      columns.push_back(line.substr(from));
      rows.push_back(columns);
    }
    EXPECT_EQ(start, text.size()) << "a line without its end";
    return rows;
  }

  pl::ScratchFolder desktop_;

 private:
  std::string formerDesktop_;
  bool hadDesktop_ = false;
};

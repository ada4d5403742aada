// A stand-in browser program for tests: a small shell script that writes
// the arguments it was started with, one a line, to "<program>.argv" (moved
// into place whole, so a reader never sees half of it).
#pragma once

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/strings/cstring.h"
#include "platform/fs/native_path.h"

namespace preview_testing {

class RecordingBrowser {
 public:
  // Writes the program as folder/name (a native folder).
  RecordingBrowser(const std::string& folder, const std::string& name) : program_(folder + "/" + name) {
    std::ofstream(program_) << "#!/bin/sh\n"
                               "out=\"$0.argv\"\n"
                               ": > \"$out.part\"\n"
                               "for a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$out.part\"; done\n"
                               "pwd > \"$0.cwd\"\n"
                               "mv \"$out.part\" \"$out\"\n";
    ::chmod(program_.c_str(), 0755);
  }

  const std::string& NativePath() const { return program_; }
  CString Path() const { return CString(pl::FromNative(program_).c_str()); }

  // The arguments of the next start, waited for up to waitMs; the record
  // is removed so that the start after it is seen apart. Empty when the
  // program was not started.
  std::vector<std::string> NextArgs(int waitMs = 10000) const {
    const std::string record = program_ + ".argv";
    for (int waited = 0; waited < waitMs && !std::filesystem::exists(record); waited += 50)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::vector<std::string> args;
    std::ifstream in(record);
    for (std::string line; std::getline(in, line);) args.push_back(line);
    std::filesystem::remove(record);
    return args;
  }

  // The folder the last start ran in.
  std::string LastFolder() const {
    std::ifstream in(program_ + ".cwd");
    std::string folder;
    std::getline(in, folder);
    return folder;
  }

 private:
  std::string program_;
};

}  // namespace preview_testing

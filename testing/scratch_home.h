// The user's home and settings folders inside a test's scratch folder, as a
// program run of its own gets them (see program_process.h): what the program
// keeps per user (its data folder, temporary sites' local folders, the
// settings key, known hosts) goes with the test, and tests running side by
// side share nothing. The former folders come back when it goes.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>

class ScratchHome {
 public:
  explicit ScratchHome(const std::filesystem::path& scratch) {
    for (auto& [name, former] : former_) {
      if (const char* value = std::getenv(name)) former = value;
    }
    std::filesystem::create_directories(scratch / "home");
    std::filesystem::create_directories(scratch / "config");
    setenv("HOME", (scratch / "home").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (scratch / "config").c_str(), 1);
  }
  ~ScratchHome() {
    for (const auto& [name, former] : former_) {
      if (former) {
        setenv(name, former->c_str(), 1);
      } else {
        unsetenv(name);
      }
    }
  }
  ScratchHome(const ScratchHome&) = delete;
  ScratchHome& operator=(const ScratchHome&) = delete;

 private:
  std::pair<const char*, std::optional<std::string>> former_[2] = {{"HOME", std::nullopt},
                                                                   {"XDG_CONFIG_HOME", std::nullopt}};
};

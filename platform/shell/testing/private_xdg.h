// A private set of XDG folders for tests of the desktop's associations: the
// variables point into a scratch folder for the test's lifetime and are
// restored afterwards.
#pragma once

#include <sys/stat.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <string>

#include "platform/fs/scratch_folder.h"

namespace pl {

class PrivateXdg {
 public:
  PrivateXdg() {
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_CONFIG_DIRS", "XDG_DATA_HOME", "XDG_DATA_DIRS"}) {
      const char* value = std::getenv(name);
      saved_[name] = value ? std::optional<std::string>(value) : std::nullopt;
    }
    setenv("XDG_CONFIG_HOME", (scratch_ / "config").c_str(), 1);
    setenv("XDG_CONFIG_DIRS", (scratch_ / "etc").c_str(), 1);
    setenv("XDG_DATA_HOME", (scratch_ / "data").c_str(), 1);
    // The system's data folder stays for the shared type database.
    setenv("XDG_DATA_DIRS", (scratch_ / "share" + ":/usr/share").c_str(), 1);
  }
  ~PrivateXdg() {
    for (const auto& [name, value] : saved_) {
      if (value) {
        setenv(name.c_str(), value->c_str(), 1);
      } else {
        unsetenv(name.c_str());
      }
    }
  }
  PrivateXdg(const PrivateXdg&) = delete;
  PrivateXdg& operator=(const PrivateXdg&) = delete;

  // The user's default application of a type.
  void SetDefault(const std::string& mimeType, const std::string& desktopId) {
    defaults_ += mimeType + "=" + desktopId + ";\n";
    scratch_.Write("config/mimeapps.list", "[Default Applications]\n" + defaults_);
  }
  // A .desktop file among the user's applications; returns its path.
  std::string AddEntry(const std::string& desktopId, const std::string& content) {
    return scratch_.Write("data/applications/" + desktopId, content);
  }
  // An executable script in the scratch folder; returns its native path.
  std::string AddProgram(const std::string& relative) {
    const std::string path = scratch_.Write(relative, "#!/bin/sh\nexit 0\n");
    chmod(path.c_str(), 0755);
    return path;
  }
  const ScratchFolder& Folder() const { return scratch_; }

 private:
  ScratchFolder scratch_{"xdg"};
  std::map<std::string, std::optional<std::string>> saved_;
  std::string defaults_;
};

}  // namespace pl

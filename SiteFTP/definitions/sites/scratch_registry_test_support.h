// For tests of site records: a registry and a data-protection key of the
// test's own, in a scratch folder, with no start-up password; and the
// registry's files read back as bytes.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "SiteFTP/definitions/startup_password.h"
#include "platform/fs/scratch_folder.h"
#include "platform/reg/profile.h"

namespace site_registry_testing {

// Test fixture that redirects the registry and configuration folders through environment variables
// in SetUp and puts the old values back in TearDown. A derived fixture with its own SetUp or
// TearDown has to call these too.
class ScratchRegistry : public ::testing::Test {
 protected:
  ScratchRegistry() : scratch_("ql-site-registry") {}
  void SetUp() override {
    // The old values are taken before the first setenv; later, the scratch paths would be
    // remembered instead. XDG_DOCUMENTS_DIR is only remembered here, so a test may change it and
    // still have it restored.
    Remember("QUILLORY_REGISTRY_DIR", registryEnv_);
    Remember("XDG_CONFIG_HOME", configEnv_);
    Remember("XDG_DOCUMENTS_DIR", documentsEnv_);
    setenv("QUILLORY_REGISTRY_DIR", (std::filesystem::path(scratch_.path()) / "registry").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (std::filesystem::path(scratch_.path()) / "config").c_str(), 1);
    pl::AppProfile().SetRegistryKey(u"Orvn", u"Quillory 3");
    SetStartUpPassword(false, nullptr);
  }
  void TearDown() override {
    pl::AppProfile().SetRegistryKey(u"", u"");
    Restore("QUILLORY_REGISTRY_DIR", registryEnv_);
    Restore("XDG_CONFIG_HOME", configEnv_);
    Restore("XDG_DOCUMENTS_DIR", documentsEnv_);
    SetStartUpPassword(false, nullptr);
  }
  // Everything the registry files hold, in path order.
  std::string RegistryFiles() const {
    std::string all;
    const std::filesystem::path root = std::filesystem::path(scratch_.path()) / "registry";
    // Before anything is written the folder may not exist, and iterating over a missing folder
    // would throw.
    if (!std::filesystem::exists(root)) return all;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
      if (entry.is_regular_file()) files.push_back(entry.path());
    // Directory iteration has no fixed order; sorting makes two snapshots comparable.
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
      std::ifstream in(file, std::ios::binary);
      std::ostringstream text;
      text << in.rdbuf();
      // The path goes in as well, so a search of the result can also match a file's name.
      all += file.string() + "\n" + text.str();
    }
    return all;
  }
  const std::string& ScratchPath() const { return scratch_.path(); }

 private:
  static void Remember(const char* name, std::optional<std::string>& old) {
    // An unset variable leaves the optional empty, which Restore tells apart from one set to an
    // empty text.
    if (const char* value = std::getenv(name)) old = value;
  }
  static void Restore(const char* name, const std::optional<std::string>& old) {
    if (old) {
      setenv(name, old->c_str(), 1);
    } else {
      unsetenv(name);
    }
  }

  pl::ScratchFolder scratch_;
  std::optional<std::string> registryEnv_;
  std::optional<std::string> configEnv_;
  std::optional<std::string> documentsEnv_;
};

}  // namespace site_registry_testing

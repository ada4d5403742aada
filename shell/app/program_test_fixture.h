// Tests that start the program's services as the program does, over a copy
// of the configuration folder the program ships.
#pragma once

#include <cstdlib>
#include <filesystem>

#include "foundation/config/config_test_fixture.h"
#include "foundation/markup_lexing/config_problem_report.h"
#include "platform/fs/test_files.h"
#include "shell/app/program_services.h"

// The user's settings file and the per-user runtime folder (the running
// copy's hand-off socket) inside the test's scratch folder.
inline void UseScratchUserFolders(const std::filesystem::path& scratch) {
  std::filesystem::create_directories(scratch / "run");
  std::filesystem::permissions(scratch / "run", std::filesystem::perms::owner_all);
  setenv("XDG_RUNTIME_DIR", (scratch / "run").c_str(), 1);
  setenv("QUILLORY_REGISTRY_DIR", (scratch / "registry").c_str(), 1);
}

// Copies the shipped configuration folder into the test's program folder.
inline void CopyShippedConfiguration(const std::filesystem::path& programFolder) {
  std::filesystem::copy(pl::SourceDir() + "/config", programFolder,
                        std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
}

class ProgramServicesTest : public ConfigurationTest {
 protected:
  void SetUp() override {
    ConfigurationTest::SetUp();
    CopyShippedConfiguration(scratch_ / "program");
    StartProgramServices(problems_);
  }
  void TearDown() override {
    StopProgramServices();
    ConfigurationTest::TearDown();
  }

  ConfigProblemLog problems_;
};

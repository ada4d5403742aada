// Tests that start the program's services as the program does, over a copy
// of the configuration folder the program ships.
#pragma once

#include <filesystem>

#include "foundation/config/config_test_fixture.h"
#include "foundation/markup_lexing/config_problem_report.h"
#include "platform/fs/test_files.h"
#include "shell/app/program_services.h"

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

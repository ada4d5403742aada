// The running program with its site list and workspaces, as the workspace
// tests share it: idle time run to its end, and every test site gone after.
#pragma once

#include <functional>

#include "SiteFTP/definitions/site_list.h"
#include "SiteFTP/definitions/working_online.h"
#include "testing/running_program.h"
#include "workflow/workspace/workspace_neighbours.h"

class WorkspaceRunningProgramTest : public RunningProgramTest {
 protected:
  void TearDown() override {
    GetWorkspaceNeighbours() = WorkspaceNeighbours();
    SetWorkingOnline(true);
    CSites& sites = CSites::Get();
    for (int i = sites.GetCount() - 1; i >= 0; --i)
      if (sites.GetAt(i)->m_SiteName.Left(5) == u"Test ") sites.RemoveAt(i);
    RunningProgramTest::TearDown();
  }

  // The message loop's idle time: the program's idle handlers run until
  // none asks for more.
  void Settle() {
    for (int round = 0; round < 5; ++round) {
      PumpUntilIdle();
      for (LONG count = 0; app_->OnIdle(count) && count < 200; ++count) {
      }
    }
    PumpUntilIdle();
  }

  // What a test waiting on the program does between two looks (WaitFor's
  // between): the program's messages and idle time.
  const std::function<void()> settling_ = [this] { Settle(); };
};

// Each window's workspace, found from the window and the window from the
// workspace, for as long as it is registered.
#include "shell/app/frames/status/workspace_state.h"

#include <gtest/gtest.h>

#include <cstdint>

TEST(WorkspaceRegistrations, AWorkspacesWindowIsFoundOnlyWhileItIsRegistered) {
  FrameWorkspace first;
  FrameWorkspace second;
  const HWND window = reinterpret_cast<HWND>(static_cast<uintptr_t>(0x1001));
  const HWND other = reinterpret_cast<HWND>(static_cast<uintptr_t>(0x1002));
  RegisterWorkspaceManager(window, &first);
  RegisterWorkspaceManager(other, &second);
  EXPECT_EQ(FindWorkspaceWindow(&first), window);
  EXPECT_EQ(FindWorkspaceWindow(&second), other);
  EXPECT_EQ(FindWorkspaceManager(window), &first);
  UnregisterWorkspaceManager(window);
  EXPECT_EQ(FindWorkspaceWindow(&first), nullptr);
  EXPECT_EQ(FindWorkspaceWindow(&second), other);
  UnregisterWorkspaceManager(other);
  EXPECT_EQ(FindWorkspaceWindow(&second), nullptr);
}

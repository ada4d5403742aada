// The program's splash: the product picture shown while the program starts,
// standing for the application's splash window until its window is gone.
#pragma once

#include "shell/app/neighbours/shell_neighbours.h"

class CorvelSplashScreen;

class ProgramSplash : public SplashWindow {
 public:
  // Shown at once; null when a splash is already up or its window cannot
  // be made. The object frees itself when its window is destroyed, after
  // telling onClosed.
  static ProgramSplash* Create(DWORD minimumMs, SplashClosedCallback onClosed);

  void Activate() override;
  void RequestClose() override;
  void CloseNow() override;

 private:
  explicit ProgramSplash(SplashClosedCallback onClosed) : onClosed_(onClosed) {}
  static void WindowClosed(CorvelSplashScreen* window);

  CorvelSplashScreen* window_ = nullptr;
  SplashClosedCallback onClosed_;
};

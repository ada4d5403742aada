#include "shell/app/startup/program_splash.h"

#include <utility>

#include "platform/win/input/activation.h"
#include "shell/dialogs/splash/splash_screen.h"

namespace {

ProgramSplash* shownSplash = nullptr;

}  // namespace

ProgramSplash* ProgramSplash::Create(DWORD minimumMs, SplashClosedCallback onClosed) {
  if (shownSplash || CorvelSplashScreen::IsShowing()) return nullptr;
  auto* splash = new ProgramSplash(onClosed);
  shownSplash = splash;
  // The window frees itself once destroyed; its closing frees this object.
  auto* window = new CorvelSplashScreen(minimumMs, &ProgramSplash::WindowClosed, nullptr);
  if (!window->GetSafeHwnd()) {
    delete window;
    return nullptr;
  }
  splash->window_ = window;
  return splash;
}

void ProgramSplash::WindowClosed(CorvelSplashScreen*) {
  ProgramSplash* splash = std::exchange(shownSplash, nullptr);
  if (!splash) return;
  const SplashClosedCallback onClosed = splash->onClosed_;
  delete splash;
  if (onClosed) onClosed();
}

void ProgramSplash::Activate() { ::SetActiveWindow(window_->GetSafeHwnd()); }

// Either may destroy the window and with it this object: nothing of it is
// touched afterwards.
void ProgramSplash::RequestClose() { window_->RequestClose(); }
void ProgramSplash::CloseNow() { window_->CloseNow(); }

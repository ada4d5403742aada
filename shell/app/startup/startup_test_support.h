// Test doubles of the application's neighbours for start-up tests: they
// answer as configured and count what start-up asked of them.
#pragma once

#include <vector>

#include "shell/app/neighbours/shell_neighbours.h"

// Only counts the calls: no window closes, and neither close method runs the callback handed to
// CreateSplash.
class CountingSplash : public SplashWindow {
 public:
  void Activate() override { ++activations; }
  void RequestClose() override { ++closeRequests; }
  void CloseNow() override { ++closedNow; }
  int activations = 0;
  int closeRequests = 0;
  int closedNow = 0;
};

class NullPurgeStore : public UrlObjectStoreService {
 public:
  int SchedulePurge(int) override { return 0; }
};

class RecordingNeighbours : public ShellNeighbours {
 public:
  // Both values are filled in even when paletteMade is false, so a test can combine a failure with
  // any colour depth.
  bool InitDisplayPalette(int& bits, int& colourPlanes) override {
    bits = bitsPerPixel;
    colourPlanes = planes;
    return paletteMade;
  }
  bool RegisterClipboardFormatsAndMessages() override { return formatsRegistered; }
  void InitLocale() override { ++localeSetUps; }
  void InitUIFontTable() override { ++fontSetUps; }
  void LoadPreferenceStore() override { ++preferenceLoads; }
  bool ConstrainLayout() override { return constrainLayout; }
  // The splash returned is a member of this object, so callers must not delete it or use it after
  // this object is gone. The callback is only stored; a test that needs the splash to have closed
  // calls splashClosed itself.
  SplashWindow* CreateSplash(DWORD minimumMs, SplashClosedCallback onClosed) override {
    ++splashes;
    splashMinimumMs = minimumMs;
    splashClosed = onClosed;
    return &splash;
  }
  // Each call makes a new store and keeps no pointer to it, so freeing it falls to the caller.
  UrlObjectStoreService* CreateUrlObjectStore() override {
    ++storesMade;
    return new NullPurgeStore;
  }
  void DetectDefaultBrowser(const CString& name) override { browserNames.push_back(name); }

  int bitsPerPixel = 32;
  int planes = 1;
  bool paletteMade = true;
  bool formatsRegistered = true;
  bool constrainLayout = false;

  int localeSetUps = 0;
  int fontSetUps = 0;
  int preferenceLoads = 0;
  int splashes = 0;
  DWORD splashMinimumMs = 0;
  SplashClosedCallback splashClosed = nullptr;
  int storesMade = 0;
  std::vector<CString> browserNames;
  CountingSplash splash;
};

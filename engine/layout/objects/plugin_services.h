// The program's plug-in host as the plug-in items see it: instances made for
// a run, started on a view, placed over an item and stopped, and the host's
// list of detached instances that keeps a running plug-in alive while the
// view is built again. The browser plug-in host installs itself here; without
// one no plug-in runs and the items stay idle.
#pragma once

#include "platform/base/strings/cstring.h"
#include "platform/base/system/windef.h"

class CDC32;
struct Run;

// How a movie preview fills its rectangle: stretched to it, or fitted with
// a background and alignments (0 left/top, 1 centre, 2 right/bottom), cut to
// the rectangle when crop is set.
struct MoviePreviewLook {
  bool stretch = false;
  COLORREF background = RGB(255, 255, 255);
  int hAlign = 1;
  int vAlign = 1;
  bool crop = false;
};

class LivePlugin {
 public:
  virtual ~LivePlugin() = default;
  virtual bool IsRunning() = 0;
  // Starts on the view's window; false when the plug-in cannot start.
  virtual bool Start(HWND view) = 0;
  virtual bool Stop() = 0;
  // The view window and the content rectangle in view coordinates.
  virtual bool SetWindow(HWND view, const RECT& content) = 0;
  virtual HWND GetWindow() = 0;
  virtual CString GetMimeType() = 0;
  virtual void ShowSelectionOverlay(bool show) = 0;
  virtual void InvalidateOverlays() {}
  virtual bool HasScriptBridge() { return false; }
  virtual short GetVariable(const char16_t* /*name*/, char16_t* /*buffer*/, int /*size*/) { return 0; }
  virtual short SetVariable(const char16_t* /*name*/, const char16_t* /*value*/) { return 0; }
};

class LivePluginHost {
 public:
  virtual ~LivePluginHost() = default;
  // Null when no plug-in serves the run (only OBJECT, EMBED and the
  // embedding utility's element get one).
  virtual LivePlugin* CreateInstance(Run* run, const CString& baseUrl, int location, int locationFlag) = 0;
  // The first detached instance whose attributes equal the run's; it leaves
  // the list. Null when none.
  virtual LivePlugin* ReclaimInstance(Run* run) = 0;
  // Keeps a running instance for the item the next build makes.
  virtual void DetachInstance(LivePlugin* instance, Run* run) = 0;
  // Frees the instance; answers the host's result.
  virtual int Unload(LivePlugin* instance) = 0;
  // The view window is going: the detached instances living in it go too.
  virtual int DestroyInstances(HWND /*view*/) { return 1; }
  // Whether the movie is a SWF file that can be previewed; its local file.
  virtual bool IsPreviewableMovie(const CString& /*movie*/, const CString& /*baseUrl*/, CString* /*file*/) {
    return false;
  }
  // Makes the preview picture of the movie at the size (on the colour when
  // given); false when none could be made.
  virtual bool MakeMoviePreview(const CString& /*file*/, int /*width*/, int /*height*/, const CString& /*bgColor*/) {
    return false;
  }
  // Draws the preview made last for the movie file into r.
  virtual void DrawMoviePreview(CDC32* /*dc*/, const CString& /*file*/, const RECT& /*r*/,
                                const MoviePreviewLook& /*look*/) {}

  // The installed host; null when none.
  static LivePluginHost* Installed();
  static void Install(LivePluginHost* host);
};

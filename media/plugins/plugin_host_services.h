// The browser side of the plug-in interface for the page's live objects:
// plug-in modules loaded, initialised once and shut down with their last
// instance; instances made, parked for the next build of the view, taken
// back and released; the host's function table; the plug-ins' URL requests
// (files relative to the page streamed from disk, javascript: evaluated in
// the program's own interface pages); and the design view's movie previews.
#pragma once

#include <list>
#include <memory>

#include "engine/layout/objects/plugin_services.h"
#include "media/plugins/movie_previews.h"
#include "media/plugins/netscape_plugin.h"
#include "media/plugins/npapi.h"

class PluginSupport;
class PluginTaskScheduler;

inline constexpr UINT kPluginTextUnsupported = 9701;
inline constexpr UINT kPluginTextMissing = 9702;
inline constexpr UINT kPluginTextUnusable = 9705;

class PluginServices : public LivePluginHost {
 public:
  explicit PluginServices(PluginSupport* support);
  ~PluginServices() override;
  PluginServices(const PluginServices&) = delete;
  PluginServices& operator=(const PluginServices&) = delete;

  virtual int AddInstance(NetscapePlugin* instance);
  virtual NetscapePlugin* TakeInstanceForRun(Run* run);
  int DestroyInstances(HWND parentView) override;

  NetscapePlugin* CreateInstance(Run* run, const CString& documentURL, int showErrors,
                                 int mapToUserConfiguration) override;
  bool ReleaseInstance(NetscapePlugin* instance);
  NPError GetURLNotify(NPP npp, const char* url, const char* target, void* notifyData);

  // The layout's names for parking, taking back and releasing.
  LivePlugin* ReclaimInstance(Run* run) override;
  void DetachInstance(LivePlugin* instance, Run* run) override;
  int Unload(LivePlugin* instance) override;

  bool IsPreviewableMovie(const CString& movie, const CString& baseUrl, CString* file) override {
    return previews_.IsPreviewableMovie(movie, baseUrl, file);
  }
  bool MakeMoviePreview(const CString& file, int width, int height, const CString& bgColor) override {
    return previews_.MakeMoviePreview(file, width, height, bgColor);
  }
  void DrawMoviePreview(CDC32* dc, const CString& file, const RECT& r, const MoviePreviewLook& look) override {
    previews_.DrawMoviePreview(dc, file, r, look);
  }
  // Lets go of the previews' pictures (before the picture store goes).
  void ReleasePictures() { previews_.ReleasePictures(); }

  // The table offered to every module's NP_Initialize.
  static NPNetscapeFuncs* HostFunctions();
  // The task scheduler while a host lives (null otherwise).
  static PluginTaskScheduler* Scheduler();

 private:
  NPError EvaluateForPlugin(NetscapePlugin* instance, const CString& url, void* notifyData);
  NPError ReadForPlugin(NetscapePlugin* instance, const CString& url, const char* target, void* notifyData);

  std::list<NetscapePlugin*> parkedInstances_;
  PluginSupport* support_;
  MoviePreviews previews_;
};

// The plug-in host the program installs while no browser plug-ins can run
// here: it makes no plug-in instances, but previews movies in the design
// view with the pictures of the movie file library.
#pragma once

#include <map>

#include "engine/layout/objects/plugin_services.h"

class CorvelURLObject;

class MoviePreviewHost : public PluginServices {
 public:
  MoviePreviewHost() = default;
  ~MoviePreviewHost() override;
  MoviePreviewHost(const MoviePreviewHost&) = delete;
  MoviePreviewHost& operator=(const MoviePreviewHost&) = delete;

  NetscapePlugin* CreateInstance(Run*, const CString&, int, int) override { return nullptr; }
  NetscapePlugin* ReclaimInstance(Run*) override { return nullptr; }
  void DetachInstance(NetscapePlugin*, Run*) override {}
  int Unload(NetscapePlugin*) override { return 0; }
  // A movie file that exists, while the movie file library can be had; file
  // receives its absolute address.
  bool IsPreviewableMovie(const CString& movie, const CString& baseUrl, CString* file) override;
  bool MakeMoviePreview(const CString& file, int width, int height, const CString& bgColor) override;
  void DrawMoviePreview(CDC32* dc, const CString& file, const RECT& r, const MoviePreviewLook& look) override;

  // Lets go of every picture (before the store goes).
  void ReleasePictures();

 private:
  std::map<CString, CorvelURLObject*> pictures_;
};

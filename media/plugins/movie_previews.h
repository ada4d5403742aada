// The design view's movie previews: the pictures of the movie file library,
// made for a movie at a size and drawn into an item's place as its look asks.
#pragma once

#include <map>

#include "engine/layout/objects/plugin_services.h"

class CorvelURLObject;

class MoviePreviews {
 public:
  MoviePreviews() = default;
  ~MoviePreviews();
  MoviePreviews(const MoviePreviews&) = delete;
  MoviePreviews& operator=(const MoviePreviews&) = delete;

  // A movie file that exists, while the movie file library can be had; file
  // receives its absolute address.
  bool IsPreviewableMovie(const CString& movie, const CString& baseUrl, CString* file);
  bool MakeMoviePreview(const CString& file, int width, int height, const CString& bgColor);
  void DrawMoviePreview(CDC32* dc, const CString& file, const RECT& r, const MoviePreviewLook& look);

  // Lets go of every picture (before the store goes).
  void ReleasePictures();

 private:
  std::map<CString, CorvelURLObject*> pictures_;
};

// A movie file held whole in memory (its header and its inflated body), and
// written back beside itself and renamed over the movie.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/strings/cstring.h"

struct SWFMovieData {
  std::vector<uint8_t> bytes;  // the 8-byte header, then the body
  bool compressed = false;
};

// False when the file cannot be read, is no movie, or its stated length does
// not hold.
bool LoadSWFMovie(const CString& path, SWFMovieData& movie);

// Writes movie (its length already patched) in the movie's place,
// compressed again when it was and that makes it smaller; on failure the
// movie file stays as it was.
bool StoreSWFMovie(const CString& path, std::string movie, bool compress);

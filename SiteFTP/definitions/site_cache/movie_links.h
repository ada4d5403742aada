// The addresses a movie file stores, which only the media subsystem can read
// and write: the site cache reports them as the movie's links and rewrites
// them when their targets move. Empty until that subsystem installs its
// reader; a movie then has no links.
#pragma once

#include <memory>
#include <vector>

#include "platform/base/strings/cstring.h"

class VyrelMovieLinks {
 public:
  virtual ~VyrelMovieLinks() = default;
  // The addresses in the movie, in its order.
  virtual const std::vector<CString>& Urls() const = 0;
  // The addresses to write, one for each of Urls; they start equal.
  virtual std::vector<CString>& NewUrls() = 0;
  // Writes the movie again with NewUrls; false when it cannot be written.
  virtual bool Save() = 0;
};

struct MovieLinkServices {
  // Null when the file cannot be read as a movie.
  std::unique_ptr<VyrelMovieLinks> (*load)(const CString& path) = nullptr;
};

MovieLinkServices& GetMovieLinkServices();

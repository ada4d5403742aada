/*
 * Lists a movie's links on construction and writes them back on Save, or reads just the frame
 * size. Listing and writing run the same walk over the movie's bytes, so a new link belongs at the
 * same position as the old one it replaces. Save loads the file again, as the bytes are not kept
 * between the two.
 */
#include "media/swf/swf_link_file.h"

#include "media/swf/swf_movie_file.h"
#include "media/swf/swf_streams.h"
#include "media/swf/swf_walk.h"

namespace {

constexpr int kSwfTwipsPerPixel = 20;

}  // namespace

SWFLinkFile::SWFLinkFile(const CString& path, bool sizeOnly) : path_(path) {
  SWFMovieData movie;
  if (!LoadSWFMovie(path, movie)) return;
  if (sizeOnly) {
    try {
      SWFReader in(movie.bytes);
      in.Seek(8);
      const int bits = static_cast<int>(in.UnsignedBits(5));
      const int xMin = in.SignedBits(bits);
      const int xMax = in.SignedBits(bits);
      const int yMin = in.SignedBits(bits);
      const int yMax = in.SignedBits(bits);
      // Each edge is cut to whole pixels before the subtraction: edges at 15 and 25 twips give 1 -
      // 0 = 1 pixel, where 10 / 20 would give 0.
      width_ = xMax / kSwfTwipsPerPixel - xMin / kSwfTwipsPerPixel;
      height_ = yMax / kSwfTwipsPerPixel - yMin / kSwfTwipsPerPixel;
      read_ = true;
    } catch (const SWFDataEnd&) {
    }
    return;
  }
  SWFWalk walk(movie.bytes, false, oldLinks_, newLinks_);
  read_ = walk.Run();
  if (read_) return;
  oldLinks_.clear();
  newLinks_.clear();
}

bool SWFLinkFile::Save() {
  SWFMovieData movie;
  if (!LoadSWFMovie(path_, movie)) return false;
  SWFWalk walk(movie.bytes, true, oldLinks_, newLinks_);
  if (!walk.Run()) return false;
  return StoreSWFMovie(path_, walk.Written(), movie.compressed);
}

bool ReadMovieFrameSize(const CString& path, int& width, int& height) {
  const SWFLinkFile movie(path, true);
  width = movie.Width();
  height = movie.Height();
  return width != -1 && height != -1;
}

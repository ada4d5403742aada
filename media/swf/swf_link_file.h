// A movie's links: the addresses its GetURL actions and button parameters
// hold, listed in the order the movie holds them and written back with new
// addresses (every length and branch offset they shift corrected). In its
// size-only mode it reads just the movie's frame size.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/base/strings/cstring.h"

class SWFLinkFile {
 public:
  SWFLinkFile(const CString& path, bool sizeOnly);

  // Whether the movie was read (its links listed, or its size read).
  bool IsRead() const { return read_; }
  const std::vector<CString>& OldLinks() const { return oldLinks_; }
  // Start equal to OldLinks; the caller edits them before Save.
  std::vector<CString>& NewLinks() { return newLinks_; }
  // Writes the movie again with NewLinks beside it and puts it in the
  // movie's place; on any failure the movie stays as it was.
  bool Save();
  // The frame in pixels, read only in size-only mode; -1 otherwise.
  int Width() const { return width_; }
  int Height() const { return height_; }

 private:
  CString path_;
  std::vector<CString> oldLinks_;
  std::vector<CString> newLinks_;
  int width_ = -1;
  int height_ = -1;
  bool read_ = false;
};

// The frame size of a movie file in pixels; false when either is unknown.
bool ReadMovieFrameSize(const CString& path, int& width, int& height);

// Whether a compressed movie of fileLength bytes may state statedLength
// bytes uncompressed: no more than zlib can inflate it to, at most 256 MiB,
// and for a movie over 2 MiB no more than four times its file.
bool SWFStatedLengthAllowed(uint64_t fileLength, uint64_t statedLength);

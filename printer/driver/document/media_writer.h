// A job's image files: each distinct image is written once, as a JPEG with
// its mask or as a zlib container, and every later copy is named after it.
#pragma once

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "printer/driver/base/shared_string.h"
#include "printer/driver/document/media_image.h"

struct MediaImageRecord {
  std::uint32_t width;
  std::uint32_t height;
  std::uint32_t crc;  // of the palette and the padded rows
  std::uint32_t number;
};

class MediaWriter {
 public:
  static constexpr std::int32_t kDefaultJpegQuality = 75;

  // Names the image (the file name goes to name) and writes its file into
  // folder, which ends in "/", unless an equal image was written before.
  // Failures are exceptions; the failed image is forgotten, so that its
  // next copy is written anew.
  void WriteMedia(const MediaImage& image, const GrendakBase::SharedString& folder, GrendakBase::SharedString& name);
  // Whether an equal image is known, and its number; an unknown image is
  // recorded under the next number.
  std::pair<bool, std::uint32_t> FindOrAddMediaImage(const MediaImage& image);

  void SetJpegQuality(std::int32_t quality) { quality_ = quality; }
  std::int32_t JpegQuality() const { return quality_; }
  // A new job: image numbers start again at 1.
  void Reset() { images_.clear(); }
  // The written images move; from is left with none.
  void TakeOver(MediaWriter& from);
  std::vector<MediaImageRecord> Records() const;

 private:
  using Digest = std::array<unsigned char, 32>;
  // Images of equal CRC-32 and size can still differ: the SHA-256 decides.
  struct WrittenImage {
    MediaImageRecord record;
    Digest sha256;
  };

  void WriteFile(const MediaImage& image, const GrendakBase::SharedString& path) const;

  std::int32_t quality_ = kDefaultJpegQuality;
  std::vector<WrittenImage> images_;
};

/*
 * Recognises repeated images by their content and writes a file for new ones only. WriteMedia
 * first finds or records the image, since the number makes the name, then writes the file and
 * takes the record back if anything fails. PrepareImage settles the final type, size and pixels,
 * and the type picks the JPEG or the container writer.
 */
#include "printer/driver/document/media_writer.h"

#include <openssl/evp.h>

#include "printer/driver/base/crc32.h"
#include "printer/driver/base/exceptions.h"
#include "printer/driver/document/image_pixels.h"
#include "printer/driver/document/jpeg_file.h"
#include "printer/driver/document/media_names.h"
#include "printer/driver/document/zlib_container.h"

using GrendakBase::SharedString;

namespace {

// The palette (8-bit images only) and the padded rows.
std::size_t ImageDataSize(const MediaImage& image) {
  const std::size_t palette = image.bytesPerPixel == 1 ? image.paletteSize : 0;
  // Three 8-bit pixels a row, two rows and 8 palette bytes give 8 + 4 * 2 = 16. The product is
  // formed in size_t, so that large images do not wrap at 32 bits.
  return palette + std::size_t{RowStride(image.bytesPerPixel, image.width)} * image.height;
}

}  // namespace

std::pair<bool, std::uint32_t> MediaWriter::FindOrAddMediaImage(const MediaImage& image) {
  const std::size_t size = ImageDataSize(image);
  const std::uint32_t crc = GrendakBase::Crc32(image.pixels, size);
  Digest digest{};
  if (EVP_Digest(image.pixels, size, digest.data(), nullptr, EVP_sha256(), nullptr) != 1) {
    throw GrendakBase::OutOfMemoryException();
  }
  for (const WrittenImage& written : images_) {
    const MediaImageRecord& record = written.record;
    if (record.crc == crc && record.width == image.width && record.height == image.height && written.sha256 == digest) {
      return {true, record.number};
    }
  }
  // Only the last record is ever removed singly, so numbers run from 1 without gaps.
  const auto number = static_cast<std::uint32_t>(images_.size() + 1);
  images_.push_back({{image.width, image.height, crc, number}, digest});
  return {false, number};
}

void MediaWriter::WriteMedia(const MediaImage& image, const SharedString& folder, SharedString& name) {
  const auto [found, number] = FindOrAddMediaImage(image);
  try {
    name = MediaFileName(image, number);
    // A known image needs its name only; its file is not touched.
    if (found) return;
    SharedString path(folder);
    path.Append(name);
    WriteFile(image, path);
  } catch (...) {
    // A new record is the last one, and removing it frees its number. A found record belongs to an
    // earlier write and stays.
    if (!found) images_.pop_back();
    throw;
  }
}

void MediaWriter::WriteFile(const MediaImage& image, const SharedString& path) const {
  // The prepared size can exceed the image's, as a 1 x 1 image is stored as 2 x 2; the record
  // keeps the image's own size.
  const PreparedImage prepared = PrepareImage(image);
  switch (prepared.type) {
    case kMediaTypeJpeg:
      WriteJpegFile(path, prepared.width, prepared.height, prepared.data.data(),
                    prepared.mask.empty() ? nullptr : prepared.mask.data(), quality_);
      break;
    case kMediaTypeOpaque:
    case kMediaTypeTransparent:
      WriteZlibContainer(path, prepared.type, prepared.width, prepared.height, prepared.paletteEntries,
                         prepared.data.data());
      break;
    default: break;
  }
}

void MediaWriter::TakeOver(MediaWriter& from) {
  // Moving the list onto itself and clearing it would lose the records.
  if (&from == this) return;
  images_ = std::move(from.images_);
  // A moved-from vector is not guaranteed to be empty. The JPEG quality is not taken over.
  from.images_.clear();
}

std::vector<MediaImageRecord> MediaWriter::Records() const {
  std::vector<MediaImageRecord> records;
  for (const WrittenImage& written : images_) records.push_back(written.record);
  return records;
}

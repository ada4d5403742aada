// Recognises fills drawn as exclusive-or / mask / exclusive-or sequences
// and writes each as a gradient mask: the mask-step paths mask the closing
// fills.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "printer/driver/document/drawing_sources.h"
#include "printer/driver/document/page_xml_writer.h"
#include "printer/driver/geometry/vector_path.h"

class MaskedFillCollector {
 public:
  explicit MaskedFillCollector(PageXmlWriter& writer) : writer_(writer) {}
  MaskedFillCollector(const MaskedFillCollector&) = delete;
  MaskedFillCollector& operator=(const MaskedFillCollector&) = delete;

  // False when rop does not continue the sequence; the counts stay.
  bool CountMaskedFillRop(std::uint8_t rop);
  bool AddMaskedFillPath(PathSource& source);
  bool AddMaskedFillVectorPath(std::uint8_t rop, const VectorPath& path);
  // Writes whatever is held as plain shapes.
  void FlushMaskedFill();
  // Empties the sequence and restarts the gradient-mask numbers.
  void Reset();
  void CopyFrom(const MaskedFillCollector& other);

  std::uint32_t OpeningCount() const { return opening_; }
  std::uint32_t ClosingCount() const { return closing_; }

 private:
  void Append(std::uint8_t rop, VectorPath path);
  void WriteGradientMask();
  void WritePaths(std::size_t from, std::size_t to);
  void Clear();

  std::uint32_t counter_ = 0;
  std::uint32_t opening_ = 0;
  std::uint32_t closing_ = 0;
  std::uint32_t masks_ = 0;
  std::vector<std::pair<std::uint32_t, VectorPath>> paths_;
  PageXmlWriter& writer_;
};

/*
 * Holds back fills that arrive as exclusive-or, mask, exclusive-or until there are as many closing
 * as opening ones, then writes them as one gradient mask. The paths stay in order of arrival, so
 * the three counts also mark where each group starts and ends in paths_. A fill that does not fit
 * is refused without touching what is held, and FlushMaskedFill writes an unfinished sequence as
 * plain shapes.
 */
#include "printer/driver/document/masked_fill_collector.h"

#include "printer/driver/base/number_text.h"

bool MaskedFillCollector::CountMaskedFillRop(std::uint8_t rop) {
  // The same operation opens and closes: before any mask step it opens, after one it closes.
  if (rop == kRopXorBrush) {
    if (masks_ == 0 && closing_ == 0) {
      ++opening_;
      return true;
    }
    if (opening_ > 0 && masks_ > 0) {
      ++closing_;
      return true;
    }
    return false;
  }
  if (rop == kRopBrushAnd || rop == kRopBrushCopy) {
    // Refusing masks before an opening or after a closing keeps the groups contiguous in paths_.
    if (opening_ == 0 || closing_ > 0) return false;
    ++masks_;
    return true;
  }
  return false;
}

bool MaskedFillCollector::AddMaskedFillPath(PathSource& source) {
  std::uint8_t rop = 0;
  if (!source.GetFillRop(rop) || !CountMaskedFillRop(rop)) return false;
  VectorPath path;
  std::uint32_t colour = 0;
  if (source.GetFillColour(colour)) path.solidfill(colour);
  source.Emit(path, true);
  Append(rop, std::move(path));
  return true;
}

bool MaskedFillCollector::AddMaskedFillVectorPath(std::uint8_t rop, const VectorPath& path) {
  if (!CountMaskedFillRop(rop)) return false;
  Append(rop, path);
  return true;
}

void MaskedFillCollector::Append(std::uint8_t rop, VectorPath path) {
  paths_.emplace_back(rop, std::move(path));
  // The rop is counted before this, so with 2 opening, 1 mask and 2 closing fills the fifth path
  // completes the sequence.
  if (opening_ == closing_) WriteGradientMask();
}

void MaskedFillCollector::WritePaths(std::size_t from, std::size_t to) {
  for (std::size_t i = from; i < to && i < paths_.size(); ++i) writer_.WritePath(paths_[i].second, false);
}

void MaskedFillCollector::WriteGradientMask() {
  if (paths_.empty()) return;
  ++counter_;
  GrendakBase::SharedString id(u"gradientMask");
  id.Append(GrendakBase::FormatUnsigned(counter_));
  writer_.WriteShapeStart(id, false);
  // With counts 2, 1, 2 the mask takes path 2 and the masked shape paths 3 and 4; the opening
  // paths 0 and 1 are not written.
  WritePaths(opening_, std::size_t{opening_} + masks_);
  writer_.WriteShapeEnd();
  writer_.WriteMaskStart(id);
  writer_.WriteShapeStart(GrendakBase::SharedString(), true);
  WritePaths(std::size_t{opening_} + masks_, paths_.size());
  writer_.WriteShapeEnd();
  writer_.WriteMaskEnd();
  Clear();
}

void MaskedFillCollector::FlushMaskedFill() {
  for (const auto& [rop, path] : paths_) {
    writer_.WriteShapeStart(GrendakBase::SharedString(), true);
    writer_.WritePath(path, false);
    writer_.WriteShapeEnd();
  }
  Clear();
}

// Leaves counter_ alone, so that gradient mask ids stay distinct until Reset.
void MaskedFillCollector::Clear() {
  paths_.clear();
  opening_ = 0;
  closing_ = 0;
  masks_ = 0;
}

void MaskedFillCollector::Reset() {
  Clear();
  counter_ = 0;
}

// writer_ is a reference and stays: the copy goes on writing to its own writer.
void MaskedFillCollector::CopyFrom(const MaskedFillCollector& other) {
  counter_ = other.counter_;
  opening_ = other.opening_;
  closing_ = other.closing_;
  masks_ = other.masks_;
  paths_ = other.paths_;
}

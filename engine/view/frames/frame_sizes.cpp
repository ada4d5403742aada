/*
 * Turns the text of a size list into entries with a value and a unit, writes entries back as text,
 * and divides a length among them. Reading never yields a value below 1, so the weights that the
 * division sums up are positive for entries that were read from text. The division serves fixed
 * sizes first, then percentages, then relative weights, and writes either the layout or the hit
 * field of an entry, leaving the other pass's result alone.
 */
#include "engine/view/frames/frame_sizes.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "platform/base/strings/utf.h"

bool ReadFrameNumber(const CString& text, int& value) {
  CString trimmed = text;
  trimmed.Trim();
  if (trimmed.IsEmpty()) return false;
  const std::string narrow = pl::ToUtf8(trimmed.View());
  const double read = std::strtod(narrow.c_str(), nullptr);
  if (!std::isfinite(read)) return false;
  const int number = static_cast<int>(std::clamp<double>(read, -kFrameNumberLimit, kFrameNumberLimit));
  // Tells a real zero from text without a number, for which strtod also gives 0: "0.5" reads as 0,
  // "abc" is refused.
  if (number == 0 && trimmed[0] != u'0') return false;
  value = number;
  return true;
}

int FrameBorderWidthWithinLimits(int width) { return std::clamp(width, 0, kMaxFrameBorderWidth); }

void ReadFrameSizeEntry(const CString& text, int k, FrameSizeEntry& entry) {
  int start = 0;
  for (int skipped = 0; skipped < k; ++skipped) {
    const int comma = text.Find(u',', start);
    if (comma < 0) return;
    start = comma + 1;
  }
  const int end = text.Find(u',', start);
  CString item = end < 0 ? text.Mid(start) : text.Mid(start, end - start);
  item.Trim();
  int value = 1;
  // Only the leading digits count, so "12.5%" gives 12 percent. A bare "*", a "0" or a sign in
  // front falls back to 1.
  if (!ReadFrameNumber(item.SpanIncluding(u"0123456789"), value) || value < 1) value = 1;
  entry.value = value;
  // An empty item, as between the commas of "100,,50", becomes one pixel.
  if (item.IsEmpty()) {
    entry.unit = kFramePixels;
    return;
  }
  const char16_t last = item[item.GetLength() - 1];
  if (last == u'%' && value > 0) {
    entry.unit = kFramePercent;
  } else if (last == u'*') {
    entry.unit = kFrameRelative;
  } else {
    entry.unit = kFramePixels;
  }
}

std::vector<FrameSizeEntry> ReadFrameSizeList(const CString& text) {
  const CString list = text.IsEmpty() ? CString(u"*") : text;
  int count = 1;
  for (int at = list.Find(u','); at >= 0; at = list.Find(u',', at + 1)) ++count;
  std::vector<FrameSizeEntry> entries(count);
  for (int k = 0; k < count; ++k) ReadFrameSizeEntry(list, k, entries[k]);
  return entries;
}

CString FormatFrameSizeList(const std::vector<FrameSizeEntry>& entries) {
  CString out;
  for (const FrameSizeEntry& entry : entries) {
    // A relative 1 is written without its number, so "1*" comes back as "*".
    if (!(entry.unit == kFrameRelative && entry.value == 1)) out.AppendFormat(u"%d", entry.value);
    out += entry.unit == kFramePercent ? u"%," : entry.unit == kFrameRelative ? u"*," : u",";
  }
  if (!out.IsEmpty()) out = out.Left(out.GetLength() - 1);
  return out;
}

namespace {

int& TargetOf(FrameSizeEntry& entry, bool layout) { return layout ? entry.layoutSize : entry.hitSize; }

// Shares amount among the entries of the unit by their values, each taking
// rest * value / restWeight of what is still left.
void ShareByWeight(long long amount, long long weight, std::vector<FrameSizeEntry>& entries, int unit, bool layout) {
  long long rest = amount;
  long long restWeight = weight;
  for (FrameSizeEntry& entry : entries) {
    // Stops before a division by zero once the weights are used up. Dividing what is left by the
    // weight left gives the last entry the whole rest: 100 over three entries of 1 gives 33, 33
    // and 34.
    if (entry.unit != unit || restWeight <= 0) continue;
    const long long size = rest * entry.value / restWeight;
    TargetOf(entry, layout) = static_cast<int>(size);
    rest -= size;
    restWeight -= entry.value;
  }
}

}  // namespace

void DistributeFrameSizes(int available, std::vector<FrameSizeEntry>& entries, bool layout, int layoutTotal) {
  if (available < 1) available = 0;
  long long pixels = 0, percents = 0, weights = 0;
  for (FrameSizeEntry& entry : entries) {
    if (entry.unit == kFramePixels) pixels += entry.value;
    if (entry.unit == kFramePercent) percents += entry.value;
    if (entry.unit == kFrameRelative) weights += entry.value;
    TargetOf(entry, layout) = 0;
  }
  // In the hit pass a fixed size shrinks or grows with the window: 100 of a layout total of 400
  // becomes 50 when 200 is available. A total of 0 gives 0 instead of a division by zero.
  const auto scaled = [&](long long value) -> long long {
    if (layout) return value;
    return layoutTotal == 0 ? 0 : available * value / layoutTotal;
  };
  const long long pixelShare = scaled(pixels);
  // For "100,*,2*" in 700, the fixed entry keeps 100 and the weights share 600 as 200 and 400.
  if (pixelShare < available && (percents != 0 || weights != 0)) {
    for (FrameSizeEntry& entry : entries) {
      if (entry.unit == kFramePixels) TargetOf(entry, layout) = static_cast<int>(scaled(entry.value));
    }
    long long remainder = pixelShare < 1 ? available : available - pixelShare;
    if (remainder < 1) return;
    if (percents >= 1 && weights != 0) {
      long long percentTotal = 0;
      for (FrameSizeEntry& entry : entries) {
        if (entry.unit != kFramePercent) continue;
        TargetOf(entry, layout) = static_cast<int>(static_cast<long long>(available) * entry.value / 100);
        percentTotal += TargetOf(entry, layout);
      }
      // Percentages are taken of the whole length, not of the remainder. "300,50%,*" in 400 asks
      // for 200 with only 100 left, so the percent entry is cut to 100 and the relative one stays
      // at 0.
      if (remainder >= percentTotal) {
        remainder -= percentTotal;
      } else {
        ShareByWeight(remainder, percents, entries, kFramePercent, layout);
        return;
      }
    } else if (percents >= 1) {
      ShareByWeight(remainder, percents, entries, kFramePercent, layout);
      return;
    }
    if (remainder >= 1) ShareByWeight(remainder, weights, entries, kFrameRelative, layout);
    return;
  }
  // Reached when the fixed sizes fill the length or there are no other kinds. They are then scaled
  // to fit, "100,300" in 200 giving 50 and 150, and other kinds keep 0.
  ShareByWeight(available, pixels, entries, kFramePixels, layout);
}

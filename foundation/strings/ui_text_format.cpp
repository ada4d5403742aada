/*
 * FormatUIText works on its own copy of the format. ScanConversions strips the position markers
 * from that copy and records what each conversion needs, then Reorder uses the records to permute
 * the arguments, and pl::FormatTo does the actual formatting. The markers are stripped whether or
 * not the reordering succeeds, so a bad translation falls back to the caller's order.
 */
#include "foundation/strings/ui_text_format.h"

#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr int kMaxOrderedConversions = 16;

struct Conversion {
  int slots = 1;  // "*" width and precision, then the value
  // -1 means no marker was found, and one such conversion is enough for Reorder to refuse.
  int position = -1;
  bool recognised = true;
};

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

bool IsRecognisedType(char16_t c) {
  return std::u16string_view(u"cCsSdiouxXpnefgG").find(c) != std::u16string_view::npos;
}

// Scans the conversions of text, removing the "^N" markers of the first 16
// (and the size letters F and N, which only say how far a pointer reaches).
std::vector<Conversion> ScanConversions(std::u16string& text) {
  std::vector<Conversion> conversions;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != u'%') continue;
    if (++i >= text.size()) break;
    if (text[i] == u'%') continue;
    Conversion conversion;
    while (i < text.size() && std::u16string_view(u"-+0 #").find(text[i]) != std::u16string_view::npos) ++i;
    if (i < text.size() && text[i] == u'*') {
      ++conversion.slots;
      ++i;
    }
    while (i < text.size() && IsDigit(text[i])) ++i;
    if (i < text.size() && text[i] == u'.') {
      ++i;
      if (i < text.size() && text[i] == u'*') {
        ++conversion.slots;
        ++i;
      }
      while (i < text.size() && IsDigit(text[i])) ++i;
    }
    for (bool size = true; size && i < text.size();) {
      const std::u16string_view rest = std::u16string_view(text).substr(i);
      if (rest.starts_with(u"I64") || rest.starts_with(u"I32")) {
        i += 3;
      } else if (rest[0] == u'F' || rest[0] == u'N') {
        // The erase brings the next character to i, so i must not advance. The view rest is
        // rebuilt on each round because the text has changed.
        text.erase(i, 1);
      } else if (rest[0] == u'h' || rest[0] == u'l' || rest[0] == u'L' || rest[0] == u'I' || rest[0] == u'w') {
        ++i;
      } else {
        size = false;
      }
    }
    if (i >= text.size()) break;
    conversion.recognised = IsRecognisedType(text[i]);
    const size_t marker = i + 1;
    // Once 16 conversions are recorded, later markers are left in the text and print literally.
    if (marker + 1 < text.size() && text[marker] == u'^' && IsDigit(text[marker + 1]) &&
        conversions.size() < kMaxOrderedConversions) {
      size_t end = marker + 1;
      int position = 0;
      while (end < text.size() && IsDigit(text[end])) {
        // The cap stops long digit runs from overflowing int. The value can reach 9999 at most,
        // which is still out of range for Reorder.
        if (position < 1000) position = position * 10 + (text[end] - u'0');
        ++end;
      }
      conversion.position = position;
      text.erase(marker, end - marker);
    }
    conversions.push_back(conversion);
  }
  return conversions;
}

// The caller's arguments in the order of the conversions in the text; false
// when the markers do not call for it.
bool Reorder(const std::vector<Conversion>& conversions, pl::FormatArgs args, std::vector<pl::FormatArg>& ordered) {
  const size_t count = conversions.size();
  if (count < 2 || count > kMaxOrderedConversions) return false;
  // byPosition[p]: the conversion marked with position p.
  std::vector<int> byPosition(count, -1);
  for (size_t i = 0; i < count; ++i) {
    const Conversion& conversion = conversions[i];
    // Positions must be in range and unique. With as many conversions as positions, that also
    // means every entry of byPosition gets filled, so the lookups below never see -1.
    if (!conversion.recognised || conversion.position < 0 || static_cast<size_t>(conversion.position) >= count ||
        byPosition[conversion.position] != -1) {
      return false;
    }
    byPosition[conversion.position] = static_cast<int>(i);
  }
  // Where each position's slots begin in the caller's list.
  std::vector<size_t> start(count);
  size_t next = 0;
  for (size_t position = 0; position < count; ++position) {
    start[position] = next;
    next += static_cast<size_t>(conversions[byPosition[position]].slots);
  }
  // Nothing has been added to ordered yet, so a refusal leaves it empty.
  if (next > args.size()) return false;
  for (const Conversion& conversion : conversions) {
    for (int slot = 0; slot < conversion.slots; ++slot) ordered.push_back(args[start[conversion.position] + slot]);
  }
  return true;
}

}  // namespace

void FormatUIText(CString& out, const char16_t* format, pl::FormatArgs args) {
  std::u16string text(format ? format : u"");
  const std::vector<Conversion> conversions = ScanConversions(text);
  std::vector<pl::FormatArg> ordered;
  ordered.reserve(args.size());
  const bool reorder = Reorder(conversions, args, ordered);
  std::u16string result;
  pl::FormatTo(result, text, reorder ? pl::FormatArgs(ordered) : args);
  out = std::move(result);
}

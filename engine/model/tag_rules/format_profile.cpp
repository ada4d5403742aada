/*
 * Packs the line-break counts and flags of a tag format into one word, and unpacks the counts
 * again. Both directions share the same shifts, so one before the tag and two after it give 0x210.
 */
#include "engine/model/tag_rules/format_profile.h"

#include <algorithm>

namespace {

constexpr int kShiftBeforeTag = 4;
constexpr int kShiftAfterTag = 8;
constexpr int kShiftBeforeContents = 12;
constexpr int kShiftAfterContents = 16;

// Clamping keeps a count inside its four bits; 20 is stored as 15 and a negative count as 0, so
// neighbouring fields stay intact.
DWORD Count(int newlines, int shift) { return static_cast<DWORD>(std::clamp(newlines, 0, 15)) << shift; }
int Field(DWORD rule, int shift) { return static_cast<int>((rule >> shift) & 0xF); }

}  // namespace

DWORD MakeFormatRule(const TagFormat& format) {
  if (format == TagFormat{}) return kFormatRuleNone;
  DWORD rule = Count(format.newlinesBeforeTag, kShiftBeforeTag) | Count(format.newlinesAfterTag, kShiftAfterTag) |
               Count(format.newlinesBeforeContents, kShiftBeforeContents) |
               Count(format.newlinesAfterContents, kShiftAfterContents);
  // Reached when a format has, say, only a flag set.
  if (rule == 0) rule = kFormatRuleInline;
  if (format.flags & kTagFormatKeepsWhitespace) rule |= kFormatRuleKeepsWhitespace;
  if (format.flags & kTagFormatEmpty) rule |= kFormatRuleEmpty;
  return rule;
}

int RuleNewlinesBeforeTag(DWORD rule) { return Field(rule, kShiftBeforeTag); }
int RuleNewlinesAfterTag(DWORD rule) { return Field(rule, kShiftAfterTag); }
int RuleNewlinesBeforeContents(DWORD rule) { return Field(rule, kShiftBeforeContents); }
int RuleNewlinesAfterContents(DWORD rule) { return Field(rule, kShiftAfterContents); }

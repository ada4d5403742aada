// Media queries as a browser reads them: comma-separated queries, each a
// media type and conditions joined by "and", "not" and "only" in front. The
// view's size answers the width and height conditions; the other features
// answer as a desktop screen does (colour, a fine pointer that hovers, one
// device pixel per CSS pixel, the light scheme, motion allowed). A query
// this reader does not understand matches nothing.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The size of the view pages are shown in; a side of 0 is not known, and
// every condition on it holds.
struct MediaViewport {
  int width = 0;
  int height = 0;
};

// One condition on the view's size.
struct MediaSizeCondition {
  enum class Side { kWidth, kHeight, kPortrait };
  enum class Compare { kAtLeast, kAtMost, kMore, kLess, kEqual };
  Side side = Side::kWidth;
  Compare compare = Compare::kEqual;
  double pixels = 0;
  bool HoldsAt(const MediaViewport& viewport) const;
};

// The size conditions a set of sheets was matched with, and what each
// answered, so that a new size can tell whether the matching would change.
class MediaSizeLog {
 public:
  void Record(const MediaSizeCondition& condition, bool held) { entries_.push_back({condition, held}); }
  void Clear() { entries_.clear(); }
  // Whether some recorded condition answers differently at the size.
  bool ChangesAt(const MediaViewport& viewport) const;

 private:
  struct Entry {
    MediaSizeCondition condition;
    bool held;
  };
  std::vector<Entry> entries_;
};

// What a media query is matched against.
struct MediaContext {
  std::u16string_view type;
  MediaViewport viewport;
  MediaSizeLog* log = nullptr;
};

class MediaQueryList {
 public:
  // An empty text is a list without queries.
  static MediaQueryList Parse(std::u16string_view text);
  // True when the list has no query or one of its queries matches.
  bool Matches(const MediaContext& context) const;

 private:
  struct Query {
    bool negated = false;
    // Unreadable, or asking what this reader answers no to.
    bool never = false;
    std::u16string type;
    std::vector<MediaSizeCondition> sizes;
  };
  static Query ParseQuery(std::u16string_view text);
  std::vector<Query> queries_;
};

// The source map: places of the run tree to offsets in its markup and back.
// Each query writes the whole tree (nothing is kept between queries) and
// watches the places go by.

#include <algorithm>
#include <vector>

#include "engine/markup/writer/html_generator.h"

namespace {

Run* TopOf(Run* run) {
  while (run && run->parent) run = run->parent;
  return run;
}

bool IsLeafWithCharacters(const Run* run) {
  return run->kind == RUN_TEXT || run->kind == RUN_DIRECTIVE || run->kind == RUN_VERBATIM;
}

// Kinds other than text are read as directives, so callers check IsLeafWithCharacters first.
int CharacterCount(const Run* run) {
  return run->kind == RUN_TEXT ? run->AsText()->length : run->AsDirective()->markup.GetLength();
}

// One character, or a surrogate pair or a CR LF, which are written as one.
int UnitLength(const Run* run, int i) {
  const int count = CharacterCount(run);
  // The last character stands alone; this also keeps the look at chars[i + 1] inside the text.
  if (i + 1 >= count) return 1;
  const char16_t* chars = run->kind == RUN_TEXT ? run->AsText()->text : run->AsDirective()->markup.GetString();
  const char16_t c = chars[i];
  const bool pair = (c >= 0xD800 && c <= 0xDBFF && chars[i + 1] >= 0xDC00 && chars[i + 1] <= 0xDFFF) ||
                    (c == u'\r' && chars[i + 1] == u'\n');
  return pair ? 2 : 1;
}

// The place a position stands for among the places the writer reports: a
// container's 0, 1, 0x7fffffff or -1; a leaf's 0 or -1; characters inside
// text and directives counted from the leaf's 0.
struct Target {
  Run* run = nullptr;
  int offset = 0;      // the place
  int characters = 0;  // characters after the place (leaves)
};

// Brings any offset to a place the writer reports. In a text of 5 characters, offset 3 becomes
// place 0 plus 3 characters and offset 5 becomes place -1; a container's offset 7 becomes its
// inside end.
Target TargetOf(const RunPos& pos) {
  Target t{pos.run, pos.offset, 0};
  if (pos.run->IsContainer()) {
    if (pos.offset > kOffsetInsideStart) t.offset = kOffsetInsideEnd;
    if (pos.offset < kOffsetAfter) t.offset = kOffsetBefore;
  } else if (pos.offset != kOffsetAfter) {
    t.offset = kOffsetBefore;
    if (IsLeafWithCharacters(pos.run)) {
      const int count = CharacterCount(pos.run);
      if (pos.offset >= count && pos.run->kind == RUN_TEXT) {
        t.offset = kOffsetAfter;
      } else {
        // A directive's offset at or past its length stays inside it, after its last character,
        // where a text's would move to the place after the run.
        t.characters = std::clamp(pos.offset, 0, count);
      }
    }
  }
  return t;
}

// Watches one write for both ends of a range. It measures characters with the same writer that
// produces the markup, so the widths follow the same settings.
class MeasureProbe final : public IMarkupWriteProbe {
 public:
  MeasureProbe(MarkupWriter& writer, const RunRange& range)
      : writer_(writer), targets_{TargetOf(range.start), TargetOf(range.end)} {}

  bool AtPlace(const Run* run, int offset, size_t position) override {
    for (int i = 0; i < 2; ++i) {
      const Target& t = targets_[i];
      if (found_[i] >= 0 || t.run != run || t.offset != offset) continue;
      size_t at = position;
      // Characters are counted as written, after the leaf's prefix: if the ampersand of "a&b" is
      // written as "&amp;", 2 characters add 1 + 5 = 6. With no characters the place is the leaf's
      // own start, ahead of the prefix.
      if (t.characters > 0) {
        at += MarkupWriter::MarkupPrefixLength(run) + writer_.WrittenLength(run, 0, t.characters);
      }
      found_[i] = static_cast<long long>(at);
    }
    return found_[0] < 0 || found_[1] < 0;
  }
  long long Found(int i) const { return found_[i]; }

 private:
  MarkupWriter& writer_;
  Target targets_[2];
  long long found_[2] = {-1, -1};
};

// Any number of places, found in one write.
class PlacesProbe final : public IMarkupWriteProbe {
 public:
  // base is the known offset of the place where the write begins, since positions count from
  // there: with base 1200, a place met at position 35 is at 1235.
  PlacesProbe(MarkupWriter& writer, const RunPos* places, int count, long long base)
      : writer_(writer), targets_(static_cast<size_t>(count)), found_(static_cast<size_t>(count), -1), base_(base) {
    for (int i = 0; i < count; ++i) targets_[static_cast<size_t>(i)] = TargetOf(places[i]);
  }

  bool AtPlace(const Run* run, int offset, size_t position) override {
    for (size_t i = 0; i < targets_.size(); ++i) {
      const Target& t = targets_[i];
      if (found_[i] >= 0 || t.run != run || t.offset != offset) continue;
      size_t at = position;
      if (t.characters > 0) at += MarkupWriter::MarkupPrefixLength(run) + writer_.WrittenLength(run, 0, t.characters);
      found_[i] = base_ + static_cast<long long>(at);
      // Each target is counted once, when its slot is filled; the same place asked for twice fills
      // two slots in one call, so the count can still reach the total.
      ++foundCount_;
    }
    return foundCount_ < targets_.size();
  }
  long long Found(size_t i) const { return found_[i]; }
  bool AllFound() const { return foundCount_ == targets_.size(); }

 private:
  MarkupWriter& writer_;
  std::vector<Target> targets_;
  std::vector<long long> found_;
  long long base_;
  size_t foundCount_ = 0;
};

// Offsets need no text: the written pieces are dropped.
class Discard final : public IMarkupWriteSink {
 public:
  bool Take(std::u16string_view) override { return true; }
};

struct Place {
  const Run* run = nullptr;
  int offset = 0;
  size_t position = 0;
};

// Finds the places for two offsets in one write, relying on positions that do not go backwards.
// The start is the last place not beyond its offset, so it is settled only when a later place
// passes it; the end is settled by the first place that reaches its offset. Either one moves to a
// character when its offset falls within a leaf.
class MapProbe final : public IMarkupWriteProbe {
 public:
  MapProbe(MarkupWriter& writer, size_t start, size_t end, bool sourceShown)
      : writer_(writer), start_(start), end_(end), sourceShown_(sourceShown) {}

  bool AtPlace(const Run* run, int offset, size_t position) override {
    const Place here{run, offset, position};
    if (!startDone_) {
      // Later places at the same position replace earlier ones, which gives the innermost: if a
      // paragraph's inside start and its first child's start both lie at 3, the child's is kept.
      if (position <= start_) {
        startPlace_ = here;
        startFound_ = true;
      } else {
        startDone_ = true;
        if (startFound_ && Encloses(startPlace_, here)) {
          startPlace_.offset = CharacterAt(startPlace_, start_, false);
        }
      }
    }
    if (!endFound_ && position >= end_) {
      endFound_ = true;
      endPlace_ = here;
      // The write has jumped over the end offset. If the jump was across one leaf, the end belongs
      // among that leaf's characters; otherwise the place just reached stands.
      if (position > end_ && Encloses(previous_, here) && previous_.position < end_) {
        endPlace_ = previous_;
        endPlace_.offset = CharacterAt(previous_, end_, true);
      }
    }
    previous_ = here;
    return !(startDone_ && endFound_);
  }

  bool Result(size_t written, RunRange& out) const {
    // startDone_ is not asked for: a start at the very end of the markup has no place beyond it,
    // and the last place recorded is the right one.
    if (!startFound_ || !endFound_ || start_ > written || end_ > written) return false;
    // Inside a wide character the start rounds down and the end rounds up, so equal offsets share
    // the start's place to keep the range collapsed.
    const Place& end = start_ == end_ ? startPlace_ : endPlace_;
    out.Set(const_cast<Run*>(startPlace_.run), startPlace_.offset, const_cast<Run*>(end.run), end.offset, 2);
    return true;
  }

 private:
  // A leaf's 0 place followed by its -1 place: offsets between them fall on
  // its characters (a directive's only while the source is shown).
  bool Encloses(const Place& before, const Place& after) const {
    if (before.run != after.run || before.offset != kOffsetBefore || after.offset != kOffsetAfter) return false;
    if (before.run->kind == RUN_TEXT) return true;
    return sourceShown_ && IsLeafWithCharacters(before.run);
  }

  // The character at an offset inside the leaf: the one it falls in for a
  // start (rounded down), the first at or after it for an end (rounded up).
  int CharacterAt(const Place& before, size_t offset, bool roundUp) {
    const Run* run = before.run;
    const int count = CharacterCount(run);
    size_t at = before.position + MarkupWriter::MarkupPrefixLength(run);
    // Offsets within the prefix, before the first character, fall on the leaf's start.
    if (offset <= at) return roundUp && offset > before.position ? 0 : kOffsetBefore;
    int i = 0;
    while (i < count) {
      const int unit = UnitLength(run, i);
      const size_t width = writer_.WrittenLength(run, i, i + unit);
      // Take "a&b" at position 10 with no prefix and the ampersand written as "&amp;". Offset 13
      // lies in the entity's span of 11 to 16, so a start gives character 1 and an end gives 2.
      // Stepping by units keeps a surrogate pair or CR LF whole.
      if (at + width > offset) return roundUp ? i + unit : i;
      at += width;
      i += unit;
      // An offset exactly between characters is answered here; another turn of the loop would
      // round an end up past the next character.
      if (at == offset) return i;
    }
    // The offset lies beyond the last character but still before the leaf's end place.
    return count;
  }

  MarkupWriter& writer_;
  size_t start_;
  size_t end_;
  bool sourceShown_;
  Place startPlace_;
  Place endPlace_;
  Place previous_;
  bool startFound_ = false;
  bool startDone_ = false;
  bool endFound_ = false;
};

}  // namespace

bool HTMLGenerator::MeasureRange(const RunRange& range, int* start, int* end) {
  *start = *end = -1;
  if (!range.start.run || !range.end.run) return false;
  Run* top = TopOf(range.start.run);
  // Ends in different trees share no markup to measure in.
  if (TopOf(range.end.run) != top) return false;
  MarkupWriter writer(Settings());
  Discard discard;
  writer.SetSink(&discard);
  MeasureProbe probe(writer, range);
  writer.SetProbe(&probe);
  writer.WriteRun(top);
  // Both offsets stay -1 unless both ends were met; one alone is not reported.
  if (probe.Found(0) < 0 || probe.Found(1) < 0) return false;
  *start = static_cast<int>(probe.Found(0));
  *end = static_cast<int>(probe.Found(1));
  return true;
}

bool HTMLGenerator::MeasurePlaces(const RunPos* places, int count, int* offsets, const RunPos* from, int fromOffset) {
  // Filled before any check, so that each early return leaves -1 in every slot.
  for (int i = 0; i < count; ++i) offsets[i] = -1;
  if (count <= 0) return true;
  for (int i = 0; i < count; ++i)
    if (!places[i].run) return false;
  // Only the first place decides the tree. A place in another tree is not met, keeps -1 and makes
  // the result false.
  Run* top = TopOf(places[0].run);
  if (from && (!from->run || TopOf(from->run) != top)) return false;
  MarkupWriter writer(Settings());
  Discard discard;
  writer.SetSink(&discard);
  PlacesProbe probe(writer, places, count, from ? fromOffset : 0);
  writer.SetProbe(&probe);
  // A write that starts at from does not pass the places before it, so those come back as -1;
  // callers must choose a from that lies ahead of all they ask for.
  if (from)
    writer.WriteRange(RunRange(*from, RunPos{top, kOffsetInsideEnd}, 2));
  else
    writer.WriteRun(top);
  for (int i = 0; i < count; ++i) offsets[i] = static_cast<int>(probe.Found(static_cast<size_t>(i)));
  return probe.AllFound();
}

bool HTMLGenerator::MapOffsetsToRange(Run* root, int start, int end, bool sourceShown, RunRange& out) {
  out.Set(nullptr, 0, nullptr, 0, 0);
  if (!root || start < 0 || end < start) return false;
  MarkupWriter writer(Settings());
  Discard discard;
  writer.SetSink(&discard);
  MapProbe probe(writer, static_cast<size_t>(start), static_cast<size_t>(end), sourceShown);
  writer.SetProbe(&probe);
  // The write starts at root itself, not at the top of its tree as in MeasureRange, so the offsets
  // count from root's own markup.
  writer.WriteRun(root);
  if (probe.Result(writer.Position(), out)) return true;
  out.Set(nullptr, 0, nullptr, 0, 0);
  return false;
}

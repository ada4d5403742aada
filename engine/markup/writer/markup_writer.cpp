#include "engine/markup/writer/markup_writer.h"

#include <algorithm>
#include <atomic>
#include <iterator>
#include <utility>

#include "engine/markup/writer/translator_output.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/tag_rules/format_profile.h"
#include "engine/model/tag_rules/html_tag_rules.h"
#include "foundation/encodings/code_pages.h"
#include "foundation/markup_lexing/entity_encoder.h"

const char16_t kLayoutEmptyCellComment[] = u"<!--TLLayoutEmptyCell-->";

namespace {

std::atomic<bool> gEncodeAttributeEntities{true};

const char16_t* LineBreakOf(int mode) {
  if (mode == 10) return u"\n";
  if (mode == 13) return u"\r";
  return u"\r\n";
}

// Object elements show their own content unless they ask for their runs.
bool WritesChildren(const Run* run) {
  return run->kind != RUN_OBJECT_ELEMENT || run->internalAttrs.GetValueId(ATTR_GEN_OBJ_SUBRUNS) != -1;
}

// Which characters a quick scan of text written by the classes looks for;
// not usable when too many need work.
MarkupQuickScan QuickScanOf(const unsigned char* classes, bool wide) {
  MarkupQuickScan scan;
  if (wide) return scan;
  size_t marked = 0;
  for (int c = 0; c < 256; ++c) {
    if (!classes[c]) continue;
    if (c >= 128 || marked == std::size(scan.marks)) return scan;
    scan.marks[marked++] = static_cast<char16_t>(c);
  }
  // The unused marks repeat the first.
  std::fill(scan.marks + marked, std::end(scan.marks), scan.marks[0]);
  scan.usable = true;
  return scan;
}

}  // namespace

void ApplyFormatProfile(IHTMLFormatProfile* profile, int lineBreakMode, MarkupWriteSettings& settings) {
  if (profile) {
    DWORD flags = 0;
    profile->GetFormatFlags(&flags);
    settings.tagsUpperCase = flags & kSourceFormatTagsUpper;
    settings.forceTagCase = flags & kSourceFormatForceTagCase;
    settings.attrsUpperCase = flags & kSourceFormatAttrsUpper;
    settings.forceAttrCase = flags & kSourceFormatForceAttrCase;
    if (!lineBreakMode) profile->GetLineBreakMode(&lineBreakMode);
  }
  settings.lineBreakMode = lineBreakMode ? lineBreakMode : 10;
}

bool AttributeEntityEncodingPreference() { return gEncodeAttributeEntities.load(std::memory_order_relaxed); }

void SetAttributeEntityEncodingPreference(bool encode) {
  gEncodeAttributeEntities.store(encode, std::memory_order_relaxed);
}

MarkupWriter::MarkupWriter(const MarkupWriteSettings& settings)
    : settings_(settings),
      encoder_(settings.encoder ? settings.encoder : &DocumentEntityEncoder()),
      rules_(settings.tagRules ? settings.tagRules : &WritingTagRules()),
      lineBreak_(LineBreakOf(settings.lineBreakMode)) {
  // Without a code page of its own the text is meant for the encoder's.
  if (!settings_.codePage) settings_.codePage = encoder_->GetCodePage();
  for (const EntityEntry* e = settings.entityMap; e && e->code != -1; ++e) wideChecks_ |= e->code >= 256;
  wideChecks_ |= !IsUnicodeCodePage(settings_.codePage) || (settings_.options & kWriteAsciiOnly);
  std::fill(std::begin(rawByTag_), std::end(rawByTag_), -1);
  // A zero is written as the replacement character, as the parser reads
  // one, so that texts handed on never hold a zero.
  // A line feed is written as itself where line breaks are line feeds.
  const bool lineFeedBreaks = lineBreak_ == u"\n";
  for (int c = 0; c < 256; ++c) {
    if (c == u'\r' || (c == u'\n' && !lineFeedBreaks)) {
      rawClass_[c] = charClass_[c] = kClassLineEnd;
    } else if (c == 0) {
      rawClass_[c] = charClass_[c] = kClassZero;
    } else {
      rawClass_[c] = kClassPlain;
      charClass_[c] = NeedsReference(static_cast<char32_t>(c)) ? kClassReference : kClassPlain;
    }
  }
  textQuickScan_ = QuickScanOf(charClass_, wideChecks_);
  rawQuickScan_ = QuickScanOf(rawClass_, false);
}

// ---- the walk

// The parser took the marker comment out of the cell; it goes back while the
// cell stays empty.
bool MarkupWriter::IsEmptyLayoutCell(const Run* run) const {
  return run->kind == RUN_ELEMENT && (run->tag == TAG_TD || run->tag == TAG_TH) &&
         !(settings_.options & kWriteNoLayoutMarkers) && run->internalAttrs.GetValueId(ATTR_LAYOUT_CELL) != -1;
}

MarkupWriter::Cursor MarkupWriter::CursorAt(const RunPos& pos) {
  Cursor c;
  c.run = pos.run;
  if (pos.run->IsContainer()) {
    switch (pos.offset) {
      case kOffsetBefore: c.phase = kBefore; break;
      case kOffsetInsideStart: c.phase = kInsideStart; break;
      case kOffsetAfter: c.phase = kAfter; break;
      default: c.phase = kInsideEnd; break;
    }
  } else if (pos.offset == kOffsetAfter) {
    c.phase = kAfter;
  } else {
    c.phase = kBefore;
    c.offset = pos.run->kind == RUN_TEXT || pos.run->kind == RUN_DIRECTIVE || pos.run->kind == RUN_VERBATIM
                   ? std::max(pos.offset, 0)
                   : 0;
  }
  return c;
}

bool MarkupWriter::Arrive(const Run* run, int offset) {
  if (stopped_) return false;
  if (probe_ && !probe_->AtPlace(run, offset, Position())) stopped_ = true;
  HandOnFullChunk();
  return !stopped_;
}

bool MarkupWriter::WriteRange(const RunRange& range) {
  if (!range.start.run || !range.end.run || stopped_) return false;
  std::vector<Run*> closing;
  if (settings_.options & kWriteBalanced) WriteBalancingStartTags(range.start, range.end, closing);
  const bool reached = Walk(CursorAt(range.start), range.end);
  if (reached) {
    for (Run* run : closing) WriteEndTag(run);
  }
  return reached && !stopped_;
}

bool MarkupWriter::WriteRun(Run* run) {
  if (!run) return false;
  RunRange range;
  range.SetRunSpan(run, run);
  return WriteRange(range);
}

// The walk visits places in document order: before a run, inside a
// container at its start and at its end, after a run. It ends on reaching
// the end place; running out of parents first means the end was not after
// the start in this tree.
bool MarkupWriter::Walk(Cursor c, const RunPos& endPos) {
  const Cursor end = CursorAt(endPos);
  for (;;) {
    Run* run = c.run;
    switch (c.phase) {
      case kBefore: {
        if (!Arrive(run, c.offset)) return false;
        if (end.run == run && end.phase == kBefore && end.offset <= c.offset) return true;
        if (Run* last = c.offset == 0 ? WriteUntranslated(run, endPos) : nullptr) {
          c = Cursor{last, kAfter, 0};
          break;
        }
        if (!run->IsContainer()) {
          bool reachedEnd = false;
          if (!WriteLeaf(run, c.offset, endPos, reachedEnd)) return false;
          if (reachedEnd) return true;
          c.phase = kAfter;
          break;
        }
        WriteStartTag(run);
        c.phase = kInsideStart;
        break;
      }
      case kInsideStart: {
        if (!Arrive(run, kOffsetInsideStart)) return false;
        if (end.run == run && end.phase == kInsideStart) return true;
        Run* first = WritesChildren(run) ? run->FirstChildRaw() : nullptr;
        if (first) {
          c = Cursor{first, kBefore, 0};
        } else {
          if (IsEmptyLayoutCell(run) && !settings_.textRendition) out_.append(kLayoutEmptyCellComment);
          c.phase = kInsideEnd;
        }
        break;
      }
      case kInsideEnd: {
        if (!Arrive(run, kOffsetInsideEnd)) return false;
        if (end.run == run && end.phase == kInsideEnd) return true;
        WriteEndTag(run);
        c.phase = kAfter;
        break;
      }
      case kAfter: {
        if (!Arrive(run, kOffsetAfter)) return false;
        if (end.run == run && end.phase == kAfter) return true;
        if (run->IsTagged() && !settings_.textRendition) {
          // The tag just written found it; a walk that starts here looks.
          const char16_t* space =
              run == spaceAfterRun_ ? spaceAfter_ : run->internalAttrs.GetValue(ATTR_WHITESPACE_AFTER_TAG, nullptr);
          if (space) PutLines(space);
        }
        if (Run* next = run->NextRaw()) {
          c = Cursor{next, kBefore, 0};
        } else if (Run* parent = run->parent) {
          c = Cursor{parent, kInsideEnd, 0};
        } else {
          return false;
        }
        break;
      }
    }
  }
}

Run* MarkupWriter::WriteUntranslated(Run* run, const RunPos& end) {
  TranslatorOutput output;
  if (!(settings_.options & kWriteUntranslated) || settings_.textRendition || !FindTranslatorOutput(run, output)) {
    return nullptr;
  }
  for (Run* piece = run;; piece = piece->NextRaw()) {
    for (const Run* at = end.run; at; at = at->parent) {
      if (at == piece) return nullptr;
    }
    if (piece == output.last) break;
  }
  PutLines(output.source.View());
  return output.last;
}

// Text, directives, verbatim runs and empty tags. An end inside the run
// stops the writing there.
bool MarkupWriter::WriteLeaf(Run* run, int from, const RunPos& end, bool& reachedEnd) {
  const bool endsHere = end.run == run && end.offset != kOffsetAfter;
  switch (run->kind) {
    case RUN_TEXT: {
      const int length = run->AsText()->length;
      const int to = endsHere ? std::clamp(end.offset, from, length) : length;
      PutText(run, std::min(from, length), to);
      if (endsHere) {
        reachedEnd = true;
        return Arrive(run, to);
      }
      return true;
    }
    case RUN_DIRECTIVE:
    case RUN_VERBATIM: {
      const int length = run->AsDirective()->markup.GetLength();
      const int to = endsHere ? std::clamp(end.offset, from, length) : length;
      PutMarkup(run, std::min(from, length), endsHere ? to : -1);
      if (endsHere) {
        reachedEnd = true;
        return Arrive(run, to);
      }
      return true;
    }
    default:
      if (endsHere) {
        reachedEnd = true;
        return true;
      }
      WriteStartTag(run);
      return true;
  }
}

// For a range that cuts elements: the start tags of the elements the start
// lies in (outermost first) below the container the two ends share; the
// elements the end lies in are closed after the walk (innermost first).
void MarkupWriter::WriteBalancingStartTags(const RunPos& start, const RunPos& end, std::vector<Run*>& closing) {
  auto enclosing = [](const RunPos& pos, std::vector<Run*>& out) {
    Run* container =
        pos.run->IsContainer() && pos.offset != kOffsetBefore && pos.offset != kOffsetAfter ? pos.run : pos.run->parent;
    for (Run* r = container; r; r = r->parent) out.push_back(r);
  };
  std::vector<Run*> startPath, endPath;
  enclosing(start, startPath);
  enclosing(end, endPath);
  // Drop the shared ancestors (the tails of both paths).
  while (!startPath.empty() && !endPath.empty() && startPath.back() == endPath.back()) {
    startPath.pop_back();
    endPath.pop_back();
  }
  for (auto it = startPath.rbegin(); it != startPath.rend(); ++it) WriteStartTag(*it);
  closing = std::move(endPath);
}

bool MarkupWriter::HandOn() {
  if (out_.empty()) return true;
  const bool taken = sink_->Take(out_);
  handedOn_ += out_.size();
  out_.clear();
  return taken;
}

bool MarkupWriter::Finish() {
  if (sink_ && !HandOn()) stopped_ = true;
  return !stopped_;
}

size_t MarkupWriter::WrittenLength(const Run* run, int from, int to) {
  std::u16string saved;
  saved.swap(out_);
  // What is measured stays here, however long.
  IMarkupWriteSink* const sink = std::exchange(sink_, nullptr);
  if (run->kind == RUN_TEXT) {
    PutText(run, from, to);
  } else if (run->kind == RUN_DIRECTIVE || run->kind == RUN_VERBATIM) {
    const int prefix = MarkupPrefixLength(run);
    PutMarkup(run, from, to);
    if (from == 0 && out_.size() >= static_cast<size_t>(prefix)) out_.erase(0, prefix);
  }
  const size_t length = out_.size();
  out_.swap(saved);
  sink_ = sink;
  return length;
}

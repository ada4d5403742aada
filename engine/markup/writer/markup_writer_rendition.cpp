// The text rendition of runs: what a reader of the page sees as text.

#include "engine/markup/writer/markup_writer.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/tag_rules/html_tag_rules.h"
#include "platform/base/strings/blank_chars.h"

namespace {

bool IsCell(const Run* run) { return run && (run->tag == TAG_TD || run->tag == TAG_TH) && run->IsTagged(); }

}  // namespace

void MarkupWriter::RenditionBreak(bool forced) {
  renditionSpace_ = false;
  if (forced) {
    PutLineBreak();
    renditionBreak_ = false;
  } else if (!out_.empty() || handedOn_) {
    renditionBreak_ = true;
  }
}

// BR breaks the line; block elements stand on lines of their own; a cell
// after another is set off by a tab.
void MarkupWriter::RenditionTag(const Run* run, bool endTag) {
  if (run->tag == TAG_BR) {
    if (!endTag) RenditionBreak(true);
    return;
  }
  if (IsCell(run)) {
    renditionSpace_ = false;  // white space at a cell's edges does not show
    if (endTag) return;
    for (const Run* prev = run->PrevRaw(); prev; prev = prev->PrevRaw()) {
      if (IsCell(prev)) {
        renditionBreak_ = false;
        renditionSpace_ = false;
        out_ += u'\t';
        break;
      }
    }
    return;
  }
  const TagFormat format = rules_->GetTagFormat(run->tag);
  if (endTag ? format.newlinesAfterTag || format.newlinesAfterContents
             : format.newlinesBeforeTag || format.newlinesBeforeContents) {
    RenditionBreak(false);
  }
}

void MarkupWriter::RenditionText(const Run* run, std::u16string_view chars) {
  bool keepSpace = false;
  for (const Run* up = run->parent; up; up = up->parent) {
    if (!up->IsTagged()) continue;
    const DWORD flags = rules_->GetTagFormat(up->tag).flags;
    if ((flags & kTagFormatRawText) && !(flags & kTagFormatDecodedRawText)) return;  // scripts and styles
    if (up->tag == TAG_TITLE || up->tag == TAG_HEAD) return;                         // not shown
    keepSpace |= (flags & kTagFormatKeepsWhitespace) != 0;
  }
  for (char16_t c : chars) {
    if (!keepSpace && IsHtmlSpace(c)) {
      renditionSpace_ = !renditionBreak_ && (!out_.empty() || handedOn_);
      continue;
    }
    if (renditionBreak_) {
      PutLineBreak();
      renditionBreak_ = false;
    } else if (renditionSpace_ && !out_.empty() && out_.back() != u'\t' && out_.back() != u'\n' &&
               out_.back() != u'\r') {
      out_ += u' ';
    }
    renditionSpace_ = false;
    if (c == u'\n' || c == u'\r') {
      if (c == u'\n') PutLineBreak();
    } else {
      out_ += c == 0xA0 ? u' ' : c;
    }
  }
}

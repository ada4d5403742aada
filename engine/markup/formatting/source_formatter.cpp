/*
 * Lays out run subtrees by putting line breaks and indentation into blank text runs and by
 * wrapping long text. FormatSubtree and FormatChildren set root_ and a starting level, then
 * FormatFrom walks the runs in document order. For each run it gets the rule through the profile
 * stage and has EnsureBreak fill the gaps that want a break. root_ must be set before the walk,
 * because IsOwn uses it to tell new blanks from those already on the page. A false result from the
 * walk means that no text run could be made; breaks added before that stay in the tree.
 */
#include "engine/markup/formatting/source_formatter.h"

#include <algorithm>
#include <vector>

#include "engine/markup/writer/markup_writer.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run_factory.h"
#include "engine/model/tag_rules/format_profile.h"
#include "engine/model/tag_rules/html_tag_rules.h"
#include "platform/base/strings/blank_chars.h"

namespace {

// The view points into the run's own buffer, so it must not be used after the run's text is
// edited. Callers make sure first that the run is a text run.
std::u16string_view TextOf(const Run* run) {
  const TextRun* t = run->AsText();
  return t->text ? std::u16string_view(t->text, t->length) : std::u16string_view();
}

// An empty text run counts as blank. An entity run does not, whatever character it holds, so a
// space written as a reference is not taken for layout.
bool IsBlankText(const Run* run) {
  if (!run || run->kind != RUN_TEXT || run->tag == TEXT_ENTITY) return false;
  for (char16_t c : TextOf(run))
    if (!IsBlank(c)) return false;
  return true;
}

bool HasInternal(const Run* run, int attrId) { return run->internalAttrs.GetValueId(attrId) != -1; }

// A run counts as inside itself; a null ancestor contains nothing.
bool IsInside(const Run* run, const Run* ancestor) {
  for (; run; run = run->parent)
    if (run == ancestor) return true;
  return false;
}

// The run is edited in place, so its position in the tree and the pointers to it on the walk's
// stack stay good.
void SetText(Run* run, const CString& text) {
  run->DeleteText(0, run->AsText()->length);
  run->InsertText(0, text.GetString(), text.GetLength());
}

// Elements whose content is the whole page's: it starts at the margin.
bool IsStructureTag(int tag) { return tag == TAG_HTML || tag == TAG_HEAD || tag == TAG_BODY || tag == TAG_FRAMESET; }

}  // namespace

HRESULT ProfileRuleStage::GetRunFormatRule(const Run* run, DWORD* rule) {
  *rule = kFormatRuleNone;
  return profile_ ? profile_->GetRunFormatRule(run, rule) : S_OK;
}

SourceFormatter::SourceFormatter(const ReformatSettings& settings, ICorvelRunFactory* factory, bool adjustExisting)
    : settings_(settings), factory_(factory), adjustExisting_(adjustExisting) {}

DWORD SourceFormatter::RuleOf(const Run* run) const {
  DWORD rule = kFormatRuleNone;
  ProfileRuleStage stage(settings_.profile);
  FormatRuleForRun(stage, settings_, run, &rule);
  return rule;
}

// Content whose white space counts (preformatted text, scripts, styles) and
// content an object element shows of its own.
bool SourceFormatter::KeepsContent(const Run* run) const {
  if (!run || !run->IsTagged()) return false;
  // An object element's content is open to formatting only when it carries the subruns mark.
  if (run->kind == RUN_OBJECT_ELEMENT && !HasInternal(run, ATTR_GEN_OBJ_SUBRUNS)) return true;
  return (RuleOf(run) & kFormatRuleKeepsWhitespace) != 0;
}

// Content is indented only if the container's rule puts it on a new line. With an indent size of
// 2, such a container at column 4 has its content at column 6, while an inline element adds 0.
int SourceFormatter::ContentStep(const Run* container) const {
  if (!settings_.indentOn || !container->IsTagged() || IsStructureTag(container->tag)) return 0;
  if (settings_.ignoreInCell && (container->tag == TAG_TD || container->tag == TAG_TH)) return 0;
  return RuleNewlinesBeforeContents(RuleOf(container)) > 0 ? settings_.indentSize : 0;
}

// Back over the runs before it on its line (into parents whose start tag
// shares the line) to the last line break.
int SourceFormatter::LineIndentOf(const Run* run) const {
  // With no run before it, the search goes on from the parent, whose start tag shares the line.
  // Elements in front are stepped over whole; only text runs met on the way are searched for a
  // break. Without a break the answer is the margin, 0.
  for (const Run* x = run; x && x->parent;) {
    const Run* prev = x->PrevRaw();
    if (!prev) {
      x = x->parent;
      continue;
    }
    if (prev->kind == RUN_TEXT) {
      const std::u16string_view text = TextOf(prev);
      const size_t nl = text.find_last_of(u"\r\n");
      if (nl != std::u16string_view::npos) return settings_.LeadingWhitespaceWidth(text.data() + nl + 1);
    }
    x = prev;
  }
  return 0;
}

// With tabs on and a tab width of 4, level 10 gives a line feed, two tabs and two spaces. A width
// of 0 or less is taken as 1, which keeps the division valid.
CString SourceFormatter::BreakText(int level) const {
  CString text(u'\n');
  if (settings_.tabsOn) {
    const int tab = settings_.tabWidth > 0 ? settings_.tabWidth : 1;
    text += CString(u'\t', level / tab);
    level %= tab;
  }
  if (level > 0) text += CString(u' ', level);
  return text;
}

// Without adjustExisting, only text within the subtree being formatted may be rewritten; blanks
// around it belong to the page.
bool SourceFormatter::IsOwn(const Run* run) const { return adjustExisting_ || IsInside(run, root_); }

// A line break shows nowhere where a block begins or ends (white space
// there collapses away) or among the children of a container whose white
// space does not render; elsewhere, as between two words, it would.
bool SourceFormatter::BreakIsInvisible(const Run* parent, const Run* prev, const Run* next) const {
  while (IsBlankText(prev)) prev = prev->PrevRaw();
  // Callers pass a next that is not blank, so only the side of prev has blanks to skip.
  if (IsBlockLevel(prev) || IsBlockLevel(next)) return true;
  // At the very start or end of the content, the parent's own tag is the neighbour, so a block
  // parent is enough.
  if ((!prev || !next) && IsBlockLevel(parent)) return true;
  for (const Run* up = parent; up; up = up->parent) {
    if (up->IsTagged() && (up->tag == TAG_HEAD || IsSpaceless(up->tag))) return true;
  }
  return false;
}

bool SourceFormatter::IsBlockLevel(const Run* run) const {
  if (!run || !run->IsTagged()) return false;
  const HTMLTagRules& rules = WritingTagRules();
  // The listed tags count as block level whatever the tag rules say. For others, one of the three
  // questions below answered with yes is enough.
  switch (run->tag) {
    case TAG_HTML:
    case TAG_HEAD:
    case TAG_BODY:
    case TAG_TITLE:
    case TAG_META:
    case TAG_LINK:
    case TAG_BASE:
    case TAG_BR:
    case TAG_HR:
    case TAG_TABLE:
    case TAG_CAPTION:
    case TAG_THEAD:
    case TAG_TBODY:
    case TAG_TFOOT:
    case TAG_TR:
    case TAG_TD:
    case TAG_TH:
    case TAG_COLGROUP:
    case TAG_COL:
    case TAG_LI:
    case TAG_DT:
    case TAG_DD:
    case TAG_OPTION:
    case TAG_OPTGROUP:
    case TAG_FRAMESET:
    case TAG_FRAME:
    case TAG_NOFRAMES:
    case TAG_PARAM:
    case TAG_AREA: return true;
    default:
      return rules.IsBlockTag(run->tag) || rules.IsParagraphBreaker(run->tag) || rules.IsBlockContainerTag(run->tag);
  }
}

// Containers whose own white space never renders.
bool SourceFormatter::IsSpaceless(int tag) {
  // Cells, captions and list items are left out, since they hold text whose spaces do show.
  switch (tag) {
    case TAG_TABLE:
    case TAG_THEAD:
    case TAG_TBODY:
    case TAG_TFOOT:
    case TAG_TR:
    case TAG_COLGROUP:
    case TAG_UL:
    case TAG_OL:
    case TAG_DL:
    case TAG_DIR:
    case TAG_MENU:
    case TAG_SELECT:
    case TAG_OPTGROUP:
    case TAG_FRAMESET:
    case TAG_MAP: return true;
    default: return false;
  }
}

// True also covers places where no break is wanted or allowed, so callers need to stop only on
// false.
bool SourceFormatter::EnsureBreak(Run* parent, Run* next, int level) {
  Run* prev = next ? next->PrevRaw() : parent->LastChildRaw();
  if (!prev && next == nullptr) return true;  // nothing inside
  if (!BreakIsInvisible(parent, prev, next)) return true;
  // The white space kept after an element's end tag is written there: a
  // break in it is the break wanted, and one more would add a blank line
  // with each block split from it.
  if (prev && prev->kind >= RUN_ELEMENT) {
    const std::u16string_view kept(prev->internalAttrs.GetValue(ATTR_WHITESPACE_AFTER_TAG, u""));
    if (kept.find_first_of(u"\r\n") != std::u16string_view::npos) return true;
  }
  const CString wanted = BreakText(level);
  if (IsBlankText(prev)) {
    const bool hasBreak = TextOf(prev).find_first_of(u"\r\n") != std::u16string_view::npos;
    if (IsOwn(prev)) {
      // A blank that already has the wanted text is not edited, so asking twice for the same gap
      // and level changes nothing. FormatFrom relies on this: the break after one run and the
      // break before the next fall into the same gap.
      if (TextOf(prev) != wanted.View()) SetText(prev, wanted);
      prev->tag = TEXT_BLANK;
      return true;
    }
    // A blank of the page that has a break is left as it is. One without a break is kept too, and
    // the new run goes in after it.
    if (hasBreak) return true;
  }
  Run* gap = factory_->CreateText(1);
  if (!gap) return false;
  gap->InsertText(0, wanted.GetString(), wanted.GetLength());
  gap->tag = TEXT_BLANK;
  if (next) {
    gap->InsertBeforeSibling(next);
  } else {
    parent->AppendChild(gap);
  }
  return true;
}

// Breaks the text at its blanks where a word would pass the wrap column;
// column is where the text starts.
void SourceFormatter::Wrap(Run* text, int column, int level) {
  // The result is built aside and put into the run only at the end, because chars looks into the
  // buffer that SetText changes.
  const std::u16string_view chars = TextOf(text);
  CString wrapped;
  bool changed = false;
  size_t i = 0;
  while (i < chars.size()) {
    // Each turn takes a stretch of blanks and the word after it; either may be empty at the ends
    // of the text.
    size_t blankEnd = i;
    while (blankEnd < chars.size() && IsBlank(chars[blankEnd])) ++blankEnd;
    size_t wordEnd = blankEnd;
    while (wordEnd < chars.size() && !IsBlank(chars[wordEnd])) ++wordEnd;
    const std::u16string_view blanks = chars.substr(i, blankEnd - i);
    const std::u16string_view word = chars.substr(blankEnd, wordEnd - blankEnd);
    const bool breaksAlready = blanks.find_first_of(u"\r\n") != std::u16string_view::npos;
    if (breaksAlready) {
      wrapped += CString(blanks);
      // A break already in the text is kept, and counting starts again from the indentation behind
      // it.
      column = settings_.LeadingWhitespaceWidth(blanks.data() + blanks.find_last_of(u"\r\n") + 1);
    } else if (!blanks.empty() && i > 0 && column > level &&
               column + static_cast<int>(blanks.size() + word.size()) > settings_.wrapColumn) {
      // With wrap column 76 and column 70, one blank and a word of 5 reach 76 and stay; a word of
      // 6 reaches 77 and moves down. The blanks give way to the break. The first blanks of the run
      // are not replaced, and a word already at the start of its line is not moved, so an overlong
      // word simply runs past the column.
      wrapped += BreakText(level);
      column = level;
      changed = true;
    } else {
      wrapped += CString(blanks);
      column += static_cast<int>(blanks.size());
    }
    wrapped += CString(word);
    column += static_cast<int>(word.size());
    i = wordEnd;
  }
  if (changed) SetText(text, wrapped);
}

bool SourceFormatter::FormatSubtree(Run* root) {
  if (!root || !root->parent) return false;
  // Inside preformatted text or a script there is nothing to lay out, which counts as success.
  for (const Run* up = root->parent; up; up = up->parent)
    if (KeepsContent(up)) return true;
  root_ = root;
  // The level of the line the run starts, or the content level of its
  // parent when it starts on the parent's line.
  int level = 0;
  for (const Run* x = root; x->parent;) {
    const Run* prev = x->PrevRaw();
    if (!prev) {
      // The run is first in its parent: a parent whose line starts at column 4 and which adds 2
      // gives level 6. Directly under the topmost container the level is 0.
      level = x->parent->parent ? LineIndentOf(x->parent) + ContentStep(x->parent) : 0;
      break;
    }
    if (prev->kind == RUN_TEXT) {
      const std::u16string_view text = TextOf(prev);
      const size_t nl = text.find_last_of(u"\r\n");
      if (nl != std::u16string_view::npos) {
        level = settings_.LeadingWhitespaceWidth(text.data() + nl + 1);
        break;
      }
    }
    x = prev;
  }
  return FormatFrom(root, level);
}

bool SourceFormatter::FormatChildren(Run* container) {
  root_ = container;
  // The children are listed first because formatting inserts new gap runs between them. The parent
  // check below skips a child that has left the container meanwhile.
  std::vector<Run*> children;
  for (Run* c = container->FirstChildRaw(); c; c = c->NextRaw()) children.push_back(c);
  for (Run* child : children) {
    if (child->parent == container && !FormatFrom(child, 0)) return false;
  }
  return true;
}

bool SourceFormatter::FormatFrom(Run* root, int rootLevel) {
  std::vector<Item> stack{{root, rootLevel}};
  while (!stack.empty()) {
    // The item is copied before the pop, since later pushes reuse or move its storage.
    const Item item = stack.back();
    stack.pop_back();
    Run* run = item.run;
    Run* parent = run->parent;
    if (run->kind == RUN_TEXT) {
      // Only text that starts a line is wrapped, that is, text behind a blank run with a break.
      // Its start column is then taken as the level; text following an inline tag is left alone.
      if (settings_.wrapColumn > 0 && !IsBlankText(run) && IsOwn(run) && IsBlankText(run->PrevRaw()) &&
          TextOf(run->PrevRaw()).find_first_of(u"\r\n") != std::u16string_view::npos) {
        Wrap(run, item.level, item.level);
      }
      continue;
    }
    const DWORD rule = RuleOf(run);
    // Breaks belong to tags that are really written. A start or end tag marked as omitted counts
    // only when implied tags are written out, and an empty tag has no end tag.
    const bool impliedWritten = WritesImpliedTags(run);
    const bool startWritten = !HasInternal(run, ATTR_OMIT_START_TAG) || impliedWritten;
    const bool endWritten = (!HasInternal(run, ATTR_OMIT_END_TAG) || impliedWritten) && run->kind != RUN_EMPTY_TAG;
    if (parent && !KeepsContent(parent)) {
      // The first and last runs of a parent break away from its tags only
      // when the parent puts its content on lines of its own.
      const DWORD parentRule = parent->IsTagged() ? RuleOf(parent) : kFormatRuleNone;
      Run* prev = run->PrevRaw();
      while (IsBlankText(prev)) prev = prev->PrevRaw();
      if (startWritten && RuleNewlinesBeforeTag(rule) > 0 && (prev || RuleNewlinesBeforeContents(parentRule) > 0) &&
          !EnsureBreak(parent, run, item.level)) {
        return false;
      }
      // A run that is no container, such as an empty tag, has no end tag but still gets its break
      // after.
      if ((endWritten || !run->IsContainer()) && RuleNewlinesAfterTag(rule) > 0) {
        Run* next = run->NextRaw();
        while (IsBlankText(next)) next = next->NextRaw();
        if (next) {
          if (!EnsureBreak(parent, next, item.level)) return false;
        } else if (parent->parent && RuleNewlinesAfterContents(parentRule) > 0 &&
                   !HasInternal(parent, ATTR_OMIT_END_TAG)) {
          // The break before the parent's end tag takes the indentation of the parent's line, not
          // that of its content. It is worked out from the tree because the parent may lie outside
          // the walk.
          if (!EnsureBreak(parent, nullptr, LineIndentOf(parent))) return false;
        }
      }
    }
    if (!run->IsContainer() || KeepsContent(run)) continue;
    const int childLevel = item.level + ContentStep(run);
    Run* first = run->FirstChildRaw();
    while (IsBlankText(first)) first = first->NextRaw();
    // A container with nothing but blanks is left as it is.
    if (!first) continue;
    if (run->IsTagged()) {
      if (startWritten && RuleNewlinesBeforeContents(rule) > 0 && !EnsureBreak(run, first, childLevel)) return false;
      // The end tag lines up with the start tag: at level 4 with a step of 2, the children stand
      // at 6 and the end tag at 4.
      if (endWritten && RuleNewlinesAfterContents(rule) > 0 && !EnsureBreak(run, nullptr, item.level)) return false;
    }
    const size_t mark = stack.size();
    for (Run* child = run->FirstChildRaw(); child; child = child->NextRaw()) {
      if (!IsBlankText(child)) stack.push_back({child, childLevel});
    }
    // The stack gives back the last item first, so the new children are reversed to be visited in
    // document order. The mark keeps older items out of the reversal. Order matters, because a
    // text is wrapped according to the break its earlier neighbours have already put before it.
    std::reverse(stack.begin() + static_cast<std::ptrdiff_t>(mark), stack.end());
  }
  return true;
}

/*
 * Works out which tag a piece of spliced content is judged as for nesting, and whether a SPAN
 * would only repeat a class already in force. For a template region, JudgeItems feeds the content
 * to a RegionContentJudge, which keeps a running answer, so nested regions share one judge and
 * count as if their items stood in the outer region. Blank text is passed over, and a region with
 * nothing to judge answers TAG_GROUP_TEXT.
 */
#include "engine/edit/paste/splice_nesting.h"

#include <string_view>

#include "engine/markup/tags/tag_nesting_state.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/tag_rules/html_tag_rules.h"

namespace {

// The answer of RegionContentTag as its items come in.
class RegionContentJudge {
 public:
  explicit RegionContentJudge(const HTMLTagRules& rules) : rules_(rules) {}

  void AddText(const Run* text) { Add(true, text->tag, false, TAG_GROUP_TEXT); }
  void AddElement(const Run* element) {
    Add(false, element->tag, rules_.IsParagraphBreaker(element->tag) || rules_.IsBlockTag(element->tag),
        NestingTagOf(rules_, element));
  }
  int Answer() const { return answer_; }

 private:
  void Add(bool isText, int tag, bool isBlock, int nestingTag) {
    sawBlock_ = sawBlock_ || isBlock;
    if (!seenFirst_) {
      seenFirst_ = true;
      firstIsText_ = isText;
      firstTag_ = tag;
      answer_ = nestingTag;
      return;
    }
    // Text beside a leading TD or TR leaves the answer alone, so such a region is still placed as
    // a cell or row. Other mixtures fall back to a group: B then text gives TAG_GROUP_TEXT, and a
    // P after them turns it into TAG_GROUP_BODY.
    const bool firstIsCellOrRow = !firstIsText_ && (firstTag_ == TAG_TD || firstTag_ == TAG_TR);
    if (isText && firstIsCellOrRow) return;
    if (isText == firstIsText_ && tag == firstTag_) return;
    answer_ = sawBlock_ ? TAG_GROUP_BODY : TAG_GROUP_TEXT;
  }

  const HTMLTagRules& rules_;
  bool seenFirst_ = false;
  bool firstIsText_ = false;
  int firstTag_ = 0;
  bool sawBlock_ = false;
  int answer_ = TAG_GROUP_TEXT;
};

// Feeds the region's top-level items to the judge, entering nested regions.
void JudgeItems(const Run* container, RegionContentJudge& judge) {
  for (const Run* child = container->FirstChildRaw(); child; child = child->NextRaw()) {
    if (child->kind == RUN_TEXT) {
      if (child->tag != TEXT_BLANK) judge.AddText(child);
    } else if (child->IsTemplateRegionTag()) {
      JudgeItems(child, judge);
    } else if (child->IsTagged()) {
      judge.AddElement(child);
    }
  }
}

}  // namespace

int RegionContentTag(const Run* region, const HTMLTagRules& rules) {
  RegionContentJudge judge(rules);
  JudgeItems(region, judge);
  return judge.Answer();
}

int SpliceNestingTag(const Run* run, const HTMLTagRules& rules) {
  return run->IsTemplateRegionTag() ? RegionContentTag(run, rules) : NestingTagOf(rules, run);
}

bool SameClassSpanAtPos(const Run* run, const RunPos& pos) {
  if (!run || run->kind != RUN_ELEMENT || run->tag != TAG_SPAN || run->attrs.Count() != 1) return false;
  const char16_t* spanClass = AttrList::GetStringValue(&run->attrs, ATTR_CLASS, nullptr);
  if (!spanClass || !*spanClass) return false;
  // The walk does not stop at the nearest element with a class: a P of class x outside a B of
  // class y still matches. Whole values are compared, so "x" does not match "x y".
  for (const Run* around = pos.GetContainer(); around; around = around->GetParent()) {
    if (!around->IsTagged()) continue;
    const char16_t* aroundClass = AttrList::GetStringValue(&around->attrs, ATTR_CLASS, nullptr);
    if (aroundClass && std::u16string_view(aroundClass) == spanClass) return true;
  }
  return false;
}

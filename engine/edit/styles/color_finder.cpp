/*
 * Finds the colours written in a range and hands each to an observer. Search walks the range, and
 * the walker calls CheckRun for elements, empty elements and object elements as they are entered.
 * CheckRun looks at colour attributes, inline styles, STYLE sheets and bgcolor parameters; styles
 * go on through ScanStyleSheet and ScanDeclarations, where ColorText decides which values are
 * colours. Throughout, true means go on and false means the observer asked to stop, and each
 * caller passes a false straight up until the walk ends. The reported run and attribute are set
 * just for the time of a report.
 */
#include "engine/edit/styles/color_finder.h"

#include <array>
#include <bitset>
#include <vector>

#include "engine/css/matching/style_run_data.h"
#include "engine/css/rules/style_declaration.h"
#include "engine/css/rules/style_rule.h"
#include "engine/css/rules/style_sheet.h"
#include "engine/css/rules/style_value.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/value_pool.h"
#include "platform/base/strings/ascii_case.h"

namespace {

struct ColorAttributePair {
  int tag;
  int attr;
};

// Ended by a zero tag.
constexpr ColorAttributePair kColorAttributes[] = {
    {TAG_BODY, ATTR_ALINK},
    {TAG_BODY, ATTR_BGCOLOR},
    {TAG_LAYER, ATTR_BGCOLOR},
    {TAG_EMBED, ATTR_BGCOLOR},
    {TAG_ILAYER, ATTR_BGCOLOR},
    {TAG_TABLE, ATTR_BGCOLOR},
    {TAG_TD, ATTR_BGCOLOR},
    {TAG_TH, ATTR_BGCOLOR},
    {TAG_TR, ATTR_BGCOLOR},
    {TAG_FRAME, ATTR_BORDERCOLOR},
    {TAG_FRAMESET, ATTR_BORDERCOLOR},
    {TAG_TABLE, ATTR_BORDERCOLOR},
    {TAG_TD, ATTR_BORDERCOLOR},
    {TAG_TH, ATTR_BORDERCOLOR},
    {TAG_TR, ATTR_BORDERCOLOR},
    {TAG_TABLE, ATTR_BORDERCOLORDARK},
    {TAG_TR, ATTR_BORDERCOLORDARK},
    {TAG_TABLE, ATTR_BORDERCOLORLIGHT},
    {TAG_TR, ATTR_BORDERCOLORLIGHT},
    {TAG_FONT, ATTR_COLOR},
    {TAG_BODY, ATTR_LINK},
    {TAG_BODY, ATTR_TEXT},
    {TAG_BODY, ATTR_VLINK},
    {0, 0},
};

// Tag id to the table's pairs of that tag, in table order.
class ColorAttributeTable {
 public:
  // Reads the pairs up to the zero tag, so a new pair must go before that end mark. The entries
  // keep pointers into kColorAttributes, which lives as long as the program.
  ColorAttributeTable() {
    for (const ColorAttributePair* pair = kColorAttributes; pair->tag; ++pair) {
      auto& bucket = buckets_[Bucket(pair->tag)];
      Entry* entry = nullptr;
      for (Entry& candidate : bucket)
        if (candidate.tag == pair->tag) entry = &candidate;
      // Growing the bucket may move its entries, which is why the pointer is looked up afresh for
      // each pair and not kept.
      if (!entry) entry = &bucket.emplace_back(Entry{pair->tag, {}});
      entry->pairs.push_back(pair);
    }
  }

  // Gives null for a tag without colour attributes. A list that is found has at least one pair,
  // since an entry is made just when a pair is there to go in.
  const std::vector<const ColorAttributePair*>* Find(int tag) const {
    for (const Entry& entry : buckets_[Bucket(tag)])
      if (entry.tag == tag) return &entry.pairs;
    return nullptr;
  }

 private:
  static constexpr unsigned kBuckets = 17;
  struct Entry {
    int tag;
    std::vector<const ColorAttributePair*> pairs;
  };
  // Different tags can share a bucket: ids 20 and 37 both give 3, so Find still compares the tag.
  // The cast to unsigned keeps the index within 0 to 16 even for a negative id.
  static unsigned Bucket(int tag) { return static_cast<unsigned>(tag) % kBuckets; }

  std::array<std::vector<Entry>, kBuckets> buckets_;
};

// Built on the first call and shared afterwards, so it does not depend on the order in which other
// static objects are set up.
const ColorAttributeTable& ColorAttributes() {
  static const ColorAttributeTable table;
  return table;
}

// The colour keywords of the style value table.
const std::bitset<STYLE_KW_COUNT>& ColorKeywords() {
  static const std::bitset<STYLE_KW_COUNT> keywords = [] {
    std::bitset<STYLE_KW_COUNT> set;
    for (const char16_t* name :
         {u"aqua", u"black", u"blue", u"cyan", u"fuchsia", u"gray", u"green", u"lime", u"magenta", u"maroon", u"navy",
          u"olive", u"purple", u"red", u"silver", u"teal", u"transparent", u"white", u"yellow"}) {
      const int id = FindStyleValueKeyword(name);
      // A name the value table does not know must not reach set(), which throws for a position
      // outside the bitset.
      if (id > 0 && id < STYLE_KW_COUNT) set.set(static_cast<size_t>(id));
    }
    return set;
  }();
  return keywords;
}

// The text of a value that is a colour: a colour keyword, a hexadecimal
// colour or an rgb() colour. Identifiers and other functions share the
// value types of the last two, so their text decides.
bool ColorText(const StyleValueRef& value, CString& out) {
  // Types from 1 up to STYLE_KW_COUNT - 1 are keywords, and the keyword set alone decides about
  // them. For the other two types the text is fetched first and then tested: #00ff00 passes and
  // arial does not. The output may therefore hold text even when the answer is false.
  const int type = value.GetType();
  if (type > 0 && type < STYLE_KW_COUNT) {
    if (!ColorKeywords().test(static_cast<size_t>(type))) return false;
    value.Print(out);
    return true;
  }
  if (type != STYLE_VALUE_IDENT && type != STYLE_VALUE_FUNCTION) return false;
  value.GetString(out);
  return type == STYLE_VALUE_IDENT ? StartsWithAsciiNoCase(out.View(), u"#")
                                   : StartsWithAsciiNoCase(out.View(), u"rgb");
}

// Goes through the rules in sheet order and into media rules by calling itself. Other kinds of
// element are passed over. A stop inside a media rule ends the outer loops too.
bool ScanRules(ColorFinder& finder, const StyleSheetElementArray& rules, ColorFinderObserver* observer) {
  for (int i = 0; i < rules.GetCount(); ++i) {
    const StyleSheetElement* element = rules.GetAt(i);
    if (!element) continue;
    if (element->GetKind() == StyleElementKind::kMediaRule) {
      if (!ScanRules(finder, static_cast<const MediaRule*>(element)->GetRules(), observer)) return false;
    } else if (element->GetKind() == StyleElementKind::kRule) {
      if (!finder.ScanDeclarations(static_cast<const Rule*>(element)->GetDeclarations(), observer)) return false;
    }
  }
  return true;
}

}  // namespace

bool ColorAttributeMap::HasTag(int tagId) { return ColorAttributes().Find(tagId) != nullptr; }

bool ColorAttributeMap::HasAttribute(int tagId, int attrId) {
  const auto* pairs = ColorAttributes().Find(tagId);
  if (!pairs) return false;
  for (const ColorAttributePair* pair : *pairs)
    if (pair->attr == attrId) return true;
  return false;
}

bool ColorAttributeMap::IsBgColorName(const char16_t* text) {
  // The null test has to come first; a PARAM without a name arrives here as null.
  return text && CString(text).CompareNoCase(u"bgcolor") == 0;
}

// The three kinds share one callback. No other kind is registered here, so text and directives do
// not reach CheckRun.
ColorFinder::ColorFinder() {
  walker_.callbacks[RUN_EMPTY_TAG] = &CheckRunCallback;
  walker_.callbacks[RUN_ELEMENT] = &CheckRunCallback;
  walker_.callbacks[RUN_OBJECT_ELEMENT] = &CheckRunCallback;
}

// The finder passes itself as the user pointer, which CheckRunCallback casts back to ColorFinder.
bool ColorFinder::Search(const RunRange& range) { return walker_.Walk(range, this) != kWalkStopped; }

int ColorFinder::CheckRunCallback(RunWalker*, Run* run, int, int leaving, void* user) {
  // The walker also calls when it leaves a run; without this test the colours of an element would
  // be reported twice.
  if (leaving) return kWalkContinue;
  return static_cast<ColorFinder*>(user)->CheckRun(run) ? kWalkContinue : kWalkStop;
}

// Sets the run and attribute around the call and clears them even when the observer stops the
// search. Without an observer the answer is to go on.
bool ColorFinder::Report(int attrId, Run* run, const CString& color) {
  attrId_ = attrId;
  run_ = run;
  const bool stop = observer_ && observer_->OnColor(color);
  attrId_ = 0;
  run_ = nullptr;
  return !stop;
}

bool ColorFinder::CheckRun(Run* run) {
  if (!run || !run->IsTagged()) return true;
  const bool hasStyle = run->attrs.Lookup(ATTR_STYLE, -1) != -1;
  // The style attribute may stand on any tag, so a tag missing from the table still has its
  // attributes read when it has one.
  if (ColorAttributeMap::HasTag(run->tag) || hasStyle) {
    const AttrEntry* cursor = run->attrs.entries;
    int id = 0;
    int valueId = -1;
    // Attributes are reported in the order of the run's list, so a BODY with bgcolor before text
    // gives the background first.
    while (AttrList::NextEntry(cursor, &id, &valueId)) {
      if (id == ATTR_STYLE) {
        // ScanDeclarations calls the observer directly and not through Report, so the run and
        // attribute have to be set and cleared here.
        attrId_ = ATTR_STYLE;
        run_ = run;
        const bool goOn = ScanDeclarations(GetInlineStyleDeclarations(run), observer_);
        attrId_ = 0;
        run_ = nullptr;
        if (!goOn) return false;
      } else if (ColorAttributeMap::HasAttribute(run->tag, id)) {
        if (!Report(id, run, CString(ValuePool::GetString(valueId, u"")))) return false;
      }
    }
  }
  if (run->tag == TAG_STYLE && run->kind == RUN_ELEMENT) {
    // The attribute id stays 0, which tells the observer that the colour comes from a sheet and
    // not from an attribute.
    run_ = run;
    const bool goOn = ScanStyleSheet(GetStyleElementSheet(run), observer_);
    run_ = nullptr;
    return goOn;
  }
  // The name attribute decides, but the colour is in the value attribute, so that is the one
  // reported.
  if (run->tag == TAG_PARAM &&
      ColorAttributeMap::IsBgColorName(AttrList::GetStringValue(&run->attrs, ATTR_NAME, nullptr))) {
    return Report(ATTR_VALUE, run, CString(AttrList::GetStringValue(&run->attrs, ATTR_VALUE, u"")));
  }
  return true;
}

bool ColorFinder::ScanStyleSheet(const StyleSheet* sheet, ColorFinderObserver* observer) {
  if (!sheet) return true;
  return ScanRules(*this, sheet->GetRules(), observer);
}

// Reports to the observer passed in, which need not be the finder's own. A direct caller gets no
// run or attribute set. A missing list or observer counts as nothing to report.
bool ColorFinder::ScanDeclarations(const DeclarationList* list, ColorFinderObserver* observer) {
  if (!list || !observer) return true;
  StyleValueIterator values;
  CString color;
  for (StyleValueRef value = values.Begin(*list); value; value = values.Next()) {
    // ColorText can leave the text of a refused value behind, so the string is emptied for each
    // value.
    color.Empty();
    if (ColorText(value, color) && observer->OnColor(color)) return false;
  }
  return true;
}

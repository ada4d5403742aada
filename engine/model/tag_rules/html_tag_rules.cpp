/*
 * Answers whether one tag may stand inside another, which editing groups a tag belongs to, and
 * whether a run counts as positioned. The constructor parses seven comma lists into id lists and
 * derives a bit set from each, so built-in tags are tested by bit and others by search. Nesting
 * questions first translate a tag without a rule of its own into a standard tag or group, then
 * consult the descriptor's rules; answers for built-in pairs are remembered. The run tests combine
 * the groups with attributes and computed style.
 */
#include "engine/model/tag_rules/html_tag_rules.h"

#include "engine/model/documents/model_neighbours.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/id_list.h"
#include "engine/model/names/pair_table.h"
#include "engine/model/names/tag_registry.h"
#include "engine/model/runs/run.h"
#include "engine/model/tag_rules/tag_id_lists.h"
#include "engine/model/tag_rules/third_party_tag_lookup.h"

namespace {

// Holds only while the layer pseudo-tags have consecutive ids between these two.
bool IsLayerPseudoTag(int tagId) { return tagId >= TAG_PSEUDO_XLAYERDIVREL && tagId <= TAG_PSEUDO_XLAYERSPAN; }

bool IsTaggedRun(const Run* run) { return run && run->IsTagged(); }

}  // namespace

const TagRuleListTexts& DefaultTagRuleListTexts() {
  // The texts are matched to the members by position, so they must stay in the order in which
  // TagRuleListTexts declares them.
  static const TagRuleListTexts texts{
      u"P,UL,OL,MENU,DIR,PRE,DL,DIV,CENTER,BLOCKQUOTE,FORM,ISINDEX,HR,TABLE,LAYER,ILAYER,BUTTON,FIELDSET,LEGEND,"
      u"{#XLAYERDIV},{#CUSTOMOBJ}",
      u"{ANY},{CDATA},}TEXT{,TT,I,B,U,S,STRIKE,BIG,SMALL,SUB,SUP,EM,STRONG,DFN,CODE,SAMP,KBD,VAR,CITE,A,IMG,APPLET,"
      u"FONT,BASEFONT,BR,SCRIPT,STYLE,MAP,INPUT,SELECT,TEXTAREA,EMBED,OBJECT,SPAN,ACRONYM,ABBREV,ABBR,INS,DEL,BDO,Q,"
      u"NOSCRIPT,{#XTREMORIX}",
      u"P,H1,H2,H3,H4,H5,H6,PRE,BLOCKQUOTE,LI,DT,DD,TH,TD,UL,OL,DL,CAPTION,ADDRESS,FORM,DIV,CENTER,BODY,LAYER,ILAYER,"
      u"BUTTON,FIELDSET,LEGEND,{#XLAYERDIV},{#CUSTOMOBJ},alternatingitemtemplate,edititemtemplate,footertemplate,"
      u"headertemplate,itemtemplate,selecteditemtemplate,separatortemplate",
      u"BODY,DIV,CENTER,BLOCKQUOTE,FORM,TH,TD,LAYER,ILAYER,UL,OL,DL,BUTTON,FIELDSET,{#XLAYERDIV},{#XLAYERSPAN},"
      u"{#CUSTOMOBJ},alternatingitemtemplate,edititemtemplate,footertemplate,headertemplate,itemtemplate,"
      u"selecteditemtemplate,separatortemplate",
      u"SELECT,TEXTAREA,MAP,APPLET,EMBED,OBJECT,SCRIPT,NOSCRIPT,STYLE,{#XTREMORIX},QV:TEMPLATE,QV:LIBITEM,{#LIBITEM}",
      u"FORM,TABLE,TR,CAPTION,MENU,DIR,SCRIPT,STYLE,LAYER,ILAYER,DIV,NOSCRIPT,{#XLAYERDIV},{#XLAYERSPAN},{#CUSTOMOBJ},"
      u"QV:TEMPLATE,QV:LIBITEM,{#LIBITEM},QV:DECORATION",
      u"}TEXT{,BR,IMG,APPLET,BUTTON,HR,INPUT,ISINDEX,SELECT,TEXTAREA,EMBED,OBJECT,TABLE",
  };
  return texts;
}

HTMLTagRules::HTMLTagRules(const DTDInfo* dtd, int codePage, DWORD flags, const TagRuleListTexts* lists)
    : dtd_(dtd), codePage_(codePage), flags_(flags) {
  GetProgramTagLists();
  const TagRuleListTexts& texts = lists ? *lists : DefaultTagRuleListTexts();
  // Each parsed list belongs to this object until the destructor frees it.
  paragraphBreakers_ = ParseTagIdList(texts.paragraphBreakers);
  inlineTags_ = ParseTagIdList(texts.inlineTags);
  blockTags_ = ParseTagIdList(texts.blockTags);
  blockContainers_ = ParseTagIdList(texts.blockContainers);
  opaqueTags_ = ParseTagIdList(texts.opaqueTags);
  boundaryTags_ = ParseTagIdList(texts.boundaryTags);
  contentItems_ = ParseTagIdList(texts.contentItems);
  // The sets are taken once from the finished lists. A list changed later would leave its set out
  // of date for built-in tags.
  builtInParagraphBreakers_ = BuiltInTagsOf(paragraphBreakers_);
  builtInInlines_ = BuiltInTagsOf(inlineTags_);
  builtInBlocks_ = BuiltInTagsOf(blockTags_);
  builtInBlockContainers_ = BuiltInTagsOf(blockContainers_);
  builtInOpaques_ = BuiltInTagsOf(opaqueTags_);
  builtInBoundaries_ = BuiltInTagsOf(boundaryTags_);
  builtInContentItems_ = BuiltInTagsOf(contentItems_);
}

// A null list gives an empty set. Ids outside the built-in range are passed over, since InGroup
// searches the list itself for those.
HTMLTagRules::TagSet HTMLTagRules::BuiltInTagsOf(const int* list) {
  TagSet tags;
  for (const int* id = list; id && *id != kIdListEnd; ++id)
    if (*id >= 0 && *id < kBuiltInTagCount) tags.set(static_cast<size_t>(*id));
  return tags;
}

// For a built-in tag the bit alone decides and the list is not read, so both arguments must come
// from the same group.
bool HTMLTagRules::InGroup(int tagId, const TagSet& builtIns, const int* list) {
  if (tagId >= 0 && tagId < kBuiltInTagCount) return builtIns[static_cast<size_t>(tagId)];
  return IsTagInList(tagId, list);
}

HTMLTagRules::~HTMLTagRules() {
  for (int* list :
       {paragraphBreakers_, inlineTags_, blockTags_, blockContainers_, opaqueTags_, boundaryTags_, contentItems_})
    PoolFree(list);
}

bool HTMLTagRules::IsParagraphBreaker(int tagId) const {
  return InGroup(tagId, builtInParagraphBreakers_, paragraphBreakers_);
}
bool HTMLTagRules::IsInlineTag(int tagId) const { return InGroup(tagId, builtInInlines_, inlineTags_); }
bool HTMLTagRules::IsBlockTag(int tagId) const { return InGroup(tagId, builtInBlocks_, blockTags_); }
bool HTMLTagRules::IsBlockContainerTag(int tagId) const {
  return InGroup(tagId, builtInBlockContainers_, blockContainers_);
}
bool HTMLTagRules::IsOpaqueTag(int tagId) const { return InGroup(tagId, builtInOpaques_, opaqueTags_); }
bool HTMLTagRules::IsBoundaryTag(int tagId) const { return InGroup(tagId, builtInBoundaries_, boundaryTags_); }
bool HTMLTagRules::IsContentItemTag(int tagId) const { return InGroup(tagId, builtInContentItems_, contentItems_); }

// Goes through ContentRuleOf, so a tag without its own rule answers as its standard equivalent
// does.
bool HTMLTagRules::AcceptsClass(int tagId) const { return (ContentRuleOf(tagId).flags & kTagRuleAcceptsClass) != 0; }

// Tries the most specific answer first: the tag itself, then its specification's equivalent, then
// the group of its content model. A tag with neither rule nor specification is judged as text.
int HTMLTagRules::NestedAs(int tagId) const {
  if ((tagId >= TAG_CONTENT_ANY && tagId <= TAG_GROUP_TEXT) || dtd_->HasOwnRule(tagId)) return tagId;
  const ThirdPartyTagEntry* spec = FindThirdPartyTagSpec(tagId);
  if (!spec) return TAG_GROUP_TEXT;
  // An equivalent is used only if this descriptor has a rule for it. Otherwise a specification
  // with the block model, for example, still yields TAG_GROUP_BODY.
  if (spec->equivalentTagId != INVALID_TAG_ID && dtd_->HasOwnRule(spec->equivalentTagId)) return spec->equivalentTagId;
  switch (spec->contentModel) {
    case kSpecBlockModel: return TAG_GROUP_BODY;
    case kSpecHeadModel: return TAG_GROUP_HIDDEN;
    case kSpecMarkerModel: return TAG_CONTENT_ANY;
    default: return TAG_GROUP_TEXT;
  }
}

const ValidTagInfo& HTMLTagRules::ContentRuleOf(int tagId) const {
  if (dtd_->HasOwnRule(tagId)) return dtd_->RuleFor(tagId);
  const int equivalent = MapThirdPartyTag(tagId);
  // If the mapped tag has no rule either, RuleFor still returns the rule of unlisted tags.
  return dtd_->RuleFor(equivalent);
}

// Both ids must lie in the built-in range, as they index the rows and bits unchecked; Allows makes
// sure of that. Answers are kept for the life of the object, so a rule changed after the first
// question about a pair has no effect on it here.
bool HTMLTagRules::AllowedBuiltIn(int parentTag, int child) const {
  // The rows start zeroed, which marks every pair as not yet known. The known bit is needed
  // because a clear allowed bit alone could also mean a refusal.
  if (!allowedRows_) allowedRows_ = std::make_unique<AllowedRow[]>(kBuiltInTagCount);
  AllowedRow& row = allowedRows_[parentTag];
  if (!row.known[child]) {
    row.allowed[child] = dtd_->RuleFor(parentTag).Allows(child);
    row.known[child] = true;
  }
  return row.allowed[child];
}

bool HTMLTagRules::Allows(int parentTag, int childTag) const {
  const int child = NestedAs(childTag);
  // Markers are judged as {ANY} and fit in any parent, so no parent rule is consulted.
  if (child == TAG_CONTENT_ANY) return true;
  // The remembered answers come from the parent's own rule. A parent without one must take the
  // path below, where ContentRuleOf puts its equivalent in its place.
  if (parentTag >= 0 && parentTag < kBuiltInTagCount && child >= 0 && child < kBuiltInTagCount &&
      dtd_->HasOwnRule(parentTag))
    return AllowedBuiltIn(parentTag, child);
  return ContentRuleOf(parentTag).Allows(child);
}

bool HTMLTagRules::Excludes(int parentTag, int childTag) const {
  const ValidTagInfo& rule = ContentRuleOf(parentTag);
  // Most rules exclude nothing: the child's nesting tag is not needed then.
  if (!rule.denied || *rule.denied == kIdListEnd || !rule.denied2 || *rule.denied2 == kIdListEnd) return false;
  const int child = NestedAs(childTag);
  // The child must be in both lists: one found only in denied is not excluded, and a rule with
  // either list empty has already returned false.
  return IsTagInList(child, rule.denied) && IsTagInList(child, rule.denied2);
}

// Asks the descriptor directly, without mapping to an equivalent, so a tag without its own rule
// gets the flags of the unlisted rule.
bool HTMLTagRules::IsEndTagOptional(int tagId) const { return (dtd_->RuleFor(tagId).flags & kTagRuleEndOptional) != 0; }

bool HTMLTagRules::IsStartTagOptional(int tagId) const {
  return (dtd_->RuleFor(tagId).flags & kTagRuleStartOptional) != 0;
}

// The tag and the internal attributes are checked first, and the style table is consulted only
// when they settle nothing. A null or untagged run is not positioned.
bool HTMLTagRules::IsPositioned(const Run* run, StyleLookupTable* styles) {
  if (!IsTaggedRun(run)) return false;
  if (IsLayerPseudoTag(run->tag)) return true;
  if (run->internalAttrs.GetValue(ATTR_ABSOLUTELY_POSITIONED, nullptr) ||
      run->internalAttrs.GetValue(ATTR_RELATIVELY_POSITIONED, nullptr))
    return true;
  // The style helpers are called with a non-const run, so the const has to be cast away.
  Run* mutableRun = const_cast<Run*>(run);
  return NeighbourIsRunAbsolutelyPositioned(styles, mutableRun) ||
         NeighbourIsRunRelativelyPositioned(styles, mutableRun);
}

bool HTMLTagRules::IsBoundaryOrPositioned(const Run* run, StyleLookupTable* styles) const {
  return IsTaggedRun(run) && (IsBoundaryTag(run->tag) || IsPositioned(run, styles));
}

bool HTMLTagRules::IsInlineWrapper(const Run* run, StyleLookupTable* styles) const {
  if (!IsTaggedRun(run) || IsPositioned(run, styles)) return false;
  // A is decided here and never reaches the character tag test, so an A with NAME is no wrapper
  // whatever that test would say.
  if (run->tag == TAG_A) return !run->GetAttribute(ATTR_NAME, nullptr, false);
  return run->tag == TAG_CENTER || IsCharacterTag(run->tag);
}

bool HTMLTagRules::IsLayerOrPositioned(const Run* run, StyleLookupTable* styles) const {
  return IsTaggedRun(run) && (run->tag == TAG_LAYER || run->tag == TAG_ILAYER || IsPositioned(run, styles));
}

bool HTMLTagRules::IsTableOrLayerOrPositioned(const Run* run, StyleLookupTable* styles) const {
  if (!IsTaggedRun(run)) return false;
  const int tag = run->tag;
  return tag == TAG_TABLE || tag == TAG_LAYER || tag == TAG_ILAYER || IsLayerPseudoTag(tag) ||
         IsPositioned(run, styles);
}

HTMLTagRules& WritingTagRules() {
  // The descriptor is complete before the rules that point to it, so at program exit it is
  // destroyed after them.
  static HTMLTagRules rules(&WritingDTDInfo(), 1252, HTMLTagRules::kDefaultFlags);
  return rules;
}

HTMLTagRules& ParsingTagRules() {
  static HTMLTagRules rules(&ParsingDTDInfo(), 1252, HTMLTagRules::kDefaultFlags);
  return rules;
}

TagFormat HTMLTagRules::GetTagFormat(int tagId) const {
  TagFormat format = BuiltInTagFormat(tagId);
  // The specification is consulted only for tags without their own rule. It can add the empty flag
  // but never clears one the built-in record has set.
  if (!dtd_->HasOwnRule(tagId)) {
    if (const ThirdPartyTagEntry* spec = FindThirdPartyTagSpec(tagId); spec && spec->emptyTag)
      format.flags |= kTagFormatEmpty;
  }
  return format;
}

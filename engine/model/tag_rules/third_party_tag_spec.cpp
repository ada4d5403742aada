/*
 * Turns the "tagspec" elements of a configuration tree into checked records, and keeps entries in
 * chains by tag id. ParseSpecs walks the tree, has ParseSpec check each element, and hands over
 * its results only when all are valid. Entries are stored separately: Enter puts the new one at
 * the head of its id's chain and takes ownership. A static count of keys, shared by all tables,
 * lets NoneEntered answer without a map lookup, so Enter and RemoveAll must keep it in step.
 */
#include "engine/model/tag_rules/third_party_tag_spec.h"

#include "engine/model/names/tag_registry.h"
#include "foundation/markup_lexing/config_markup_reader.h"

namespace {

constexpr int kLargestIcon = 1024;
// Tag ids of element names: the pseudo-tags above are not tags a page holds.
constexpr int kLastElementTagId = TAG_WBR;

// As in the other attribute readers here, an absent attribute is valid and leaves the output as it
// was, so the caller's default stays in force.
bool ParseBool(const CString* text, BOOL& out) {
  if (!text) return true;
  if (text->CompareNoCase(u"true") == 0) {
    out = TRUE;
  } else if (text->CompareNoCase(u"false") == 0) {
    out = FALSE;
  } else {
    return false;
  }
  return true;
}

bool ParseSize(const CString* text, int& out) {
  if (!text) return true;
  const std::u16string_view digits = text->View();
  // Four digits at most keep the value within 9999, so it cannot overflow. "0016" gives 16, while
  // "0", "1025" and "16px" are refused.
  if (digits.empty() || digits.size() > 4) return false;
  int value = 0;
  for (char16_t ch : digits) {
    if (ch < u'0' || ch > u'9') return false;
    value = value * 10 + (ch - u'0');
  }
  if (value < 1 || value > kLargestIcon) return false;
  out = value;
  return true;
}

bool ParseContentModel(const CString* text, int& out) {
  if (!text) return true;
  // The position of a name is its code, so the order must match kSpecBlockModel, kSpecHeadModel
  // and kSpecMarkerModel.
  static constexpr const char16_t* kNames[] = {u"block_model", u"head_model", u"marker_model"};
  for (int code = 0; code < 3; ++code) {
    if (text->CompareNoCase(kNames[code]) == 0) {
      out = code;
      return true;
    }
  }
  return false;
}

bool ParseTagType(const CString* text, BOOL& emptyTag) {
  if (!text) return true;
  if (text->CompareNoCase(u"empty") == 0) {
    emptyTag = TRUE;
  } else if (text->CompareNoCase(u"nonempty") == 0) {
    emptyTag = FALSE;
  } else {
    return false;
  }
  return true;
}

bool IsTagName(const CString& name) {
  if (name.IsEmpty()) return false;
  for (char16_t ch : name.View())
    if (ch <= u' ' || ch == u'<' || ch == u'>' || ch == u'"' || ch == u'\'' || ch == u'/' || ch == u'=') return false;
  return true;
}

// Delimiters are matched over ASCII characters only.
bool IsDelimiter(const CString& text) {
  if (text.IsEmpty()) return false;
  for (char16_t ch : text.View())
    if (ch <= u' ' || ch >= 0x7F) return false;
  return true;
}

// A standard tag a specification may name; anything else leaves the tag
// without one rather than registering a new name.
CORVEL_TAG_ID EquivalentTagOf(const CString* name) {
  if (!name || !IsKnownTagName(*name)) return INVALID_TAG_ID;
  const CORVEL_TAG_ID id = TagNameToId(*name, false);
  return id <= kLastElementTagId ? id : INVALID_TAG_ID;
}

}  // namespace

// Writes into spec as it goes, so after a false result the record may be half filled and must be
// dropped, as ParseSpecs does.
bool ThirdPartyTagParser::ParseSpec(const ConfigElement& element, ThirdPartyTagSpec& spec) {
  if (const CString* name = element.Attribute(u"tag_name")) spec.tagName = *name;
  if (!IsTagName(spec.tagName)) return false;
  if (const CString* start = element.Attribute(u"start_string")) spec.startString = *start;
  if (const CString* end = element.Attribute(u"end_string")) spec.endString = *end;
  spec.kind = spec.startString.IsEmpty() ? 0 : 1;
  // A start string makes a directive and then needs an end string too; an end string alone leaves
  // the kind at 0 and is not checked.
  if (spec.kind == 1 && !(IsDelimiter(spec.startString) && IsDelimiter(spec.endString))) return false;
  if (const CString* icon = element.Attribute(u"icon")) spec.iconPath = *icon;
  if (const CString* model = element.Attribute(u"server_model")) spec.serverModel = *model;
  BOOL endTagRequired = FALSE;
  if (!ParseTagType(element.Attribute(u"tag_type"), spec.emptyTag) ||
      !ParseBool(element.Attribute(u"render_contents"), spec.renderContents) ||
      !ParseContentModel(element.Attribute(u"content_model"), spec.contentModel) ||
      !ParseBool(element.Attribute(u"end_tag"), endTagRequired) ||
      !ParseSize(element.Attribute(u"icon_width"), spec.iconWidth) ||
      !ParseSize(element.Attribute(u"icon_height"), spec.iconHeight) ||
      !ParseBool(element.Attribute(u"detect_in_attribute"), spec.detectInAttribute) ||
      !ParseBool(element.Attribute(u"parse_attributes"), spec.parseAttributes) ||
      !ParseBool(element.Attribute(u"is_visual"), spec.isVisual))
    return false;
  spec.endTagRule = endTagRequired ? 1 : 0;
  spec.equivalentTagId = EquivalentTagOf(element.Attribute(u"equivalent_tag"));
  // Left until last so that the name of a refused element is never passed to TagNameToId.
  spec.tagId = TagNameToId(spec.tagName, false);
  return true;
}

bool ThirdPartyTagParser::ParseSpecs(const ConfigElement& root, std::vector<ThirdPartyTagSpec>& specs,
                                     int& problemLine) {
  std::vector<ThirdPartyTagSpec> found;
  std::vector<const ConfigElement*> pending{&root};
  while (!pending.empty()) {
    const ConfigElement* element = pending.back();
    pending.pop_back();
    if (element->NameIs(u"tagspec")) {
      ThirdPartyTagSpec& spec = found.emplace_back();
      if (!ParseSpec(*element, spec)) {
        problemLine = element->line;
        return false;
      }
    }
    // Pushed last to first, so that children are popped in document order and problemLine is that
    // of the first invalid element. The children of a "tagspec" are searched too.
    for (auto it = element->children.rbegin(); it != element->children.rend(); ++it) pending.push_back(it->get());
  }
  if (found.empty()) {
    problemLine = 0;
    return false;
  }
  specs.insert(specs.end(), found.begin(), found.end());
  return true;
}

ThirdPartyTagEntry::ThirdPartyTagEntry(int kind, CORVEL_TAG_ID tagId, int contentModel, BOOL renderContents,
                                       BOOL detectInAttribute, BOOL parseAttributes, BOOL isVisual, BOOL emptyTag,
                                       const CString& folderURL, const CString& folderURL2, const CString& iconPath,
                                       int iconWidth, int iconHeight, CORVEL_TAG_ID equivalentTagId,
                                       const CString& serverModel)
    : kind(kind),
      tagId(tagId),
      contentModel(contentModel),
      renderContents(emptyTag ? FALSE : renderContents),
      detectInAttribute(detectInAttribute),
      parseAttributes(parseAttributes),
      emptyTag(emptyTag),
      isVisual(isVisual),
      folderURL(folderURL),
      folderURL2(folderURL2),
      iconPath(iconPath),
      iconWidth(iconWidth),
      iconHeight(iconHeight),
      equivalentTagId(equivalentTagId),
      serverModel(serverModel) {}

// Destroy a chain through its newest entry: an older one deleted on its own would leave its newer
// neighbour pointing at it.
ThirdPartyTagEntry::~ThirdPartyTagEntry() {
  // Iteratively, so that a long chain cannot exhaust the stack.
  ThirdPartyTagEntry* chain = older;
  while (chain) {
    ThirdPartyTagEntry* next = chain->older;
    // Detached first, so that the destructor run by the delete below finds no chain of its own to
    // walk.
    chain->older = nullptr;
    delete chain;
    chain = next;
  }
}

void ThirdPartyTagTable::Enter(ThirdPartyTagEntry* entry) {
  ThirdPartyTagEntry* existing = nullptr;
  if (map_.Lookup(entry->tagId, existing)) {
    entry->older = existing;
    existing->newer = entry;
  } else {
    // Counts ids, not entries: two entries for one id add 1, which matches what RemoveAll
    // subtracts.
    ++keysInAllTables_;
  }
  map_.SetAt(entry->tagId, entry);
}

ThirdPartyTagEntry* ThirdPartyTagTable::Newest(CORVEL_TAG_ID tagId) const {
  ThirdPartyTagEntry* entry = nullptr;
  return map_.Lookup(tagId, entry) ? entry : nullptr;
}

void ThirdPartyTagTable::RemoveAll() {
  POSITION pos = map_.GetStartPosition();
  while (pos) {
    int tagId;
    ThirdPartyTagEntry* entry;
    map_.GetNextAssoc(pos, tagId, entry);
    delete entry;
  }
  // Must come before the map is emptied, while GetCount still gives the number of keys to take
  // off.
  keysInAllTables_ -= map_.GetCount();
  map_.RemoveAll();
}

// The result is the masked bit, 0 or 0x1000, so test it against zero, not against 1.
int ThirdPartyTagTable::IsThirdPartyTagShown(const Run*, int viewFlags) { return viewFlags & 0x1000; }

ThirdPartyTagTable& GetThirdPartyTagTable() {
  static ThirdPartyTagTable table;
  return table;
}

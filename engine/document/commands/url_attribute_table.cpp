/*
 * Decides from a tag and attribute id whether the value is a URL, and whether it counts as a link,
 * a dependent file or both. The fixed rows are asked first and settle every tag they list. Other
 * tags go to the tag library, behind a kept per-tag answer that spares the attribute lookup where
 * a tag has no "relativepath" attribute at all.
 */
#include "engine/document/commands/url_attribute_table.h"

#include "engine/markup/tags/tag_library_list.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/attr_list.h"
#include "engine/model/names/attr_registry.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"

namespace {

// The two flags are independent: the SRC of FRAME sets both, since it is a link and a needed file
// at once.
struct FixedRow {
  int tag;
  int attr;
  bool isLink;
  bool isDependent;
};

constexpr FixedRow kFixedRows[] = {
    {TAG_A, ATTR_HREF, true, false},
    {TAG_APPLET, ATTR_CODE, false, true},
    {TAG_AREA, ATTR_HREF, true, false},
    {TAG_BASE, ATTR_HREF, true, false},
    {TAG_BGSOUND, ATTR_SRC, false, true},
    {TAG_BLOCKQUOTE, ATTR_CITE, true, false},
    {TAG_BODY, ATTR_BACKGROUND, false, true},
    {TAG_BODY, ATTR_TRACINGSRC, false, true},
    {TAG_DEL, ATTR_CITE, true, false},
    {TAG_EMBED, ATTR_SRC, false, true},
    {TAG_FORM, ATTR_ACTION, true, false},
    {TAG_FRAME, ATTR_SRC, true, true},
    {TAG_HEAD, ATTR_PROFILE, false, true},
    {TAG_ILAYER, ATTR_SRC, false, true},
    {TAG_ILAYER, ATTR_BACKGROUND, false, true},
    {TAG_IMG, ATTR_SRC, false, true},
    {TAG_IMG, ATTR_LOWSRC, false, true},
    {TAG_IMG, ATTR_USEMAP, false, true},
    {TAG_INPUT, ATTR_SRC, false, true},
    {TAG_INPUT, ATTR_USEMAP, false, true},
    {TAG_INS, ATTR_CITE, true, false},
    {TAG_LAYER, ATTR_SRC, false, true},
    {TAG_LAYER, ATTR_BACKGROUND, false, true},
    {TAG_LINK, ATTR_HREF, false, true},
    {TAG_OBJECT, ATTR_CODEBASE, false, true},
    {TAG_OBJECT, ATTR_DATA, false, true},
    {TAG_OBJECT, ATTR_USEMAP, false, true},
    {TAG_Q, ATTR_CITE, true, false},
    {TAG_SCRIPT, ATTR_SRC, false, true},
    {TAG_TABLE, ATTR_BACKGROUND, false, true},
    {TAG_TD, ATTR_BACKGROUND, false, true},
    {TAG_TH, ATTR_BACKGROUND, false, true},
    {TAG_TR, ATTR_BACKGROUND, false, true},
    {TAG_PSEUDO_LIBITEM, ATTR_SRC, false, true},
    {TAG_QV_TEMPLATE, ATTR_SRC, false, true},
    {TAG_QVTINSTANCE_FILEINSTANCE, ATTR_TEMPLATE, false, true},
    {TAG_QV_EDITABLE, ATTR_SRC, false, true},
    {TAG_QVTEMPLATE_PARAM, ATTR_VALUE, true, false},
    {TAG_QVTINSTANCE_PARAM, ATTR_VALUE, true, false},
};

bool IsRelativePathAttr(TagInfo* tag, const char16_t* name) {
  AttrInfo* attr = nullptr;
  if (!tag || !name || !tag->FindAttribute(attr, name) || !attr) return false;
  const bool relative = attr->type.CompareNoCase(u"relativepath") == 0;
  // The type has to be compared before this, as the attribute must not be used once it is
  // released.
  attr->Release();
  return relative;
}

}  // namespace

UrlAttributeTable& UrlAttributeTable::Get() {
  static UrlAttributeTable table;
  return table;
}

// The 17s are starting bucket counts, not limits. Rows of one tag collect in one vector, so BODY
// ends up with two entries.
UrlAttributeTable::UrlAttributeTable() : fixed_(17), builtInTags_(kBuiltInTagCount, -1), libraryTags_(17) {
  for (const FixedRow& row : kFixedRows) fixed_[row.tag].push_back({row.attr, row.isLink, row.isDependent});
}

// When this returns false, isLink and isDependent are left as the caller had them, so they mean
// something only after true.
bool UrlAttributeTable::GetAttrKind(int tagId, int attrId, Run* run, bool& isLink, bool& isDependent) {
  if (const auto rows = fixed_.find(tagId); rows != fixed_.end()) {
    for (const Entry& entry : rows->second) {
      if (entry.attrId != attrId) continue;
      const bool templateParam = tagId == TAG_QVTEMPLATE_PARAM || tagId == TAG_QVTINSTANCE_PARAM;
      if (templateParam && run) {
        const char16_t* type = AttrList::GetStringValue(&run->attrs, ATTR_TYPE, nullptr);
        // A missing TYPE is refused like a wrong one, while "url" passes because case is ignored.
        if (!type || CString(type).CompareNoCase(u"URL") != 0) return false;
      }
      isLink = entry.isLink;
      isDependent = entry.isDependent;
      return true;
    }
    // A tag with fixed rows stops here: an IMG attribute outside its three rows is refused even if
    // the tag library declares it "relativepath".
    return false;
  }
  if (!TagHasURLAttributes(tagId)) return false;
  if (!IsRelativePathAttr(GetTagLibraryRegistry().GetTagInfo(tagId), AttrIdToName(attrId))) return false;
  isLink = false;
  isDependent = true;
  return true;
}

bool UrlAttributeTable::TagHasURLAttributes(int tagId) {
  if (tagId >= 0 && tagId < kBuiltInTagCount) {
    // A reference into the vector, so the assignment below stores the answer. It is kept as long
    // as the table lives and does not follow later changes to the tag library.
    signed char& known = builtInTags_[static_cast<size_t>(tagId)];
    if (known < 0) known = LooksUpURLAttributes(tagId) ? 1 : 0;
    return known != 0;
  }
  // Ids outside the built-in range, negative ones included, cannot index the vector and are kept
  // in the map.
  if (const auto cached = libraryTags_.find(tagId); cached != libraryTags_.end()) return cached->second;
  const bool any = LooksUpURLAttributes(tagId);
  libraryTags_[tagId] = any;
  return any;
}

bool UrlAttributeTable::LooksUpURLAttributes(int tagId) {
  // Checked first so that GetAttrKind and TagHasURLAttributes agree on the listed tags without
  // asking the library.
  if (fixed_.count(tagId)) return true;
  if (TagInfo* tag = GetTagLibraryRegistry().GetTagInfo(tagId)) {
    for (const auto& attr : tag->Attributes()) {
      if (attr->type.CompareNoCase(u"relativepath") == 0) return true;
    }
  }
  return false;
}

// Both names are matched without regard to case, and a null tag or attribute name gives false.
bool UrlAttributeTable::IsIncludeTemplateAttr(int tagId, int attrId) const {
  TagInfo* tag = GetTagLibraryRegistry().GetTagInfo(tagId);
  const char16_t* attrName = AttrIdToName(attrId);
  return tag && attrName && tag->name.CompareNoCase(u"bqinclude") == 0 &&
         CString(attrName).CompareNoCase(u"template") == 0;
}

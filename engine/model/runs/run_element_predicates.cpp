/*
 * Answers what a run is from its kind, its tag and its internal attributes, and fetches the
 * attribute that refers to a template. The predicates test the kind before the tag, because a text
 * run keeps its subtype in the tag field and that number means nothing as a tag id. The block test
 * reads a table built at compile time, while the shorter tag sets are searched in order.
 */
#include <algorithm>
#include <array>
#include <iterator>

#include "engine/model/documents/model_neighbours.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "platform/base/strings/chartype.h"

namespace {

// FIELDSET and LEGEND are among them as in every browser: they are boxes.
constexpr int kBlockTags[] = {TAG_ADDRESS,
                              TAG_ASP_DATAGRID,
                              TAG_ASP_DATALIST,
                              TAG_BLOCKQUOTE,
                              TAG_BODY,
                              TAG_BQ,
                              TAG_BUTTON,
                              TAG_CENTER,
                              TAG_DD,
                              TAG_DIR,
                              TAG_DIV,
                              TAG_DL,
                              TAG_DT,
                              TAG_FIELDSET,
                              TAG_FORM,
                              TAG_H1,
                              TAG_H1 + 1,
                              TAG_H1 + 2,
                              TAG_H1 + 3,
                              TAG_H1 + 4,
                              TAG_H1 + 5,
                              TAG_ILAYER,
                              TAG_LAYER,
                              TAG_LEGEND,
                              TAG_LI,
                              TAG_MENU,
                              TAG_OL,
                              TAG_P,
                              TAG_PRE,
                              TAG_TABLE,
                              TAG_TD,
                              TAG_TH,
                              TAG_UL,
                              TAG_PSEUDO_XLAYERDIVREL,
                              TAG_PSEUDO_XLAYERDIV,
                              TAG_PSEUDO_XLAYERSPAN};
// These go into the same table as kBlockTags, so IsBlockElement makes no difference between the
// two lists.
constexpr int kDataListTemplateTags[] = {TAG_ALTERNATINGITEMTEMPLATE, TAG_EDITITEMTEMPLATE, TAG_FOOTERTEMPLATE,
                                         TAG_HEADERTEMPLATE,          TAG_ITEMTEMPLATE,     TAG_SELECTEDITEMTEMPLATE,
                                         TAG_SEPARATORTEMPLATE};
constexpr int kPositioningTags[] = {TAG_BODY, TAG_CAPTION, TAG_ILAYER, TAG_LAYER, TAG_TD, TAG_TH};
constexpr int kTemplateRoots[] = {TAG_QV_TEMPLATE, TAG_QVTINSTANCE_FILEINSTANCE};
constexpr int kEditableRegions[] = {TAG_QV_EDITABLE, TAG_QVTEMPLATE_EDITABLE, TAG_QVTINSTANCE_EDITABLE};
// Holds all of kEditableRegions as well, so a run that passes IsEditableRegion also passes
// IsTemplateRegionTag; the template roots are in neither.
constexpr int kRegionLikeTags[] = {TAG_QV_EDITABLE,
                                   TAG_QVTEMPLATE_EDITABLE,
                                   TAG_QVTEMPLATE_IF,
                                   TAG_QVTEMPLATE_IFCLAUSE,
                                   TAG_QVTEMPLATE_MULTIPLEIF,
                                   TAG_QVTEMPLATE_PASSTHROUGHIF,
                                   TAG_QVTEMPLATE_PASSTHROUGHIFCLAUSE,
                                   TAG_QVTEMPLATE_PASSTHROUGHMULTIPLEIF,
                                   TAG_QVTEMPLATE_PASSTHROUGHREPEAT,
                                   TAG_QVTEMPLATE_REPEAT,
                                   TAG_QVTINSTANCE_EDITABLE,
                                   TAG_QVTINSTANCE_REPEAT,
                                   TAG_QVTINSTANCE_REPEATENTRY};

// The block tags by id: layout asks it of nearly every element it passes.
constexpr int kBlockTableSize =
    std::max(*std::max_element(std::begin(kBlockTags), std::end(kBlockTags)),
             *std::max_element(std::begin(kDataListTemplateTags), std::end(kDataListTemplateTags))) +
    1;
// The table size is the largest listed id plus one, so a tag added to either list gets its slot
// without further change. A negative id would stop the build, as the table is filled in a constant
// expression.
constexpr std::array<bool, kBlockTableSize> kBlockTagTable = [] {
  std::array<bool, kBlockTableSize> table{};
  for (int tag : kBlockTags) table[static_cast<size_t>(tag)] = true;
  for (int tag : kDataListTemplateTags) table[static_cast<size_t>(tag)] = true;
  return table;
}();

template <size_t N>
bool In(const int (&set)[N], int tag) {
  return std::find(std::begin(set), std::end(set), tag) != std::end(set);
}

bool IsElement(const Run* run) { return run->kind == RUN_ELEMENT; }

// Only the exact text "1" passes: "10" fails on its second character. An empty value fails on its
// first, so nothing past its terminator is read.
bool InternalIsOne(const Run* run, int attrId) {
  const char16_t* value = run->internalAttrs.GetValue(attrId, nullptr);
  return value && value[0] == u'1' && value[1] == 0;
}

}  // namespace

// An empty tag is a block only as HR, and object elements never are. The range check must come
// before the lookup, since tag ids outside the table are possible and simply answer false.
bool Run::IsBlockElement(bool mapTag) const {
  if (kind != RUN_EMPTY_TAG && kind != RUN_ELEMENT) return false;
  const int mapped = mapTag ? NeighbourMapThirdPartyTag(tag) : tag;
  if (kind == RUN_EMPTY_TAG) return mapped == TAG_HR;
  return mapped >= 0 && mapped < kBlockTableSize && kBlockTagTable[static_cast<size_t>(mapped)];
}

bool Run::IsPositioningElement() const { return IsElement(this) && In(kPositioningTags, tag); }

bool Run::IsPositionedElement() const {
  if (IsPositioningElement()) return true;
  if (!IsTagged()) return false;
  // Relies on the pseudo layer tags having adjacent ids, with XLAYERDIVREL lowest and XLAYERSPAN
  // highest.
  if (tag >= TAG_PSEUDO_XLAYERDIVREL && tag <= TAG_PSEUDO_XLAYERSPAN) return true;
  // Having either attribute is enough; what its value says is not looked at.
  return internalAttrs.GetValue(ATTR_ABSOLUTELY_POSITIONED, nullptr) ||
         internalAttrs.GetValue(ATTR_RELATIVELY_POSITIONED, nullptr);
}

bool Run::IsEntity(const char16_t* name) const {
  if (kind != RUN_TEXT || tag != TEXT_ENTITY || !name) return false;
  const char16_t* entity = internalAttrs.GetValue(ATTR_TEXT_ENTITY_NAME, nullptr);
  return entity && pl::CompareNoCase(entity, name) == 0;
}

bool Run::IsTemplateRoot() const { return IsElement(this) && In(kTemplateRoots, tag); }

bool Run::IsEditableRegion() const { return IsElement(this) && In(kEditableRegions, tag); }

bool Run::IsTemplateRegionTag() const { return IsElement(this) && In(kRegionLikeTags, tag); }

// Takes empty tags too, unlike the region predicates above. The range test depends on the order of
// the tag ids: an id placed between its two ends becomes template markup.
bool Run::IsTemplateMarkup() const {
  if (kind != RUN_ELEMENT && kind != RUN_EMPTY_TAG) return false;
  return tag == TAG_QV_EDITABLE || tag == TAG_QV_TEMPLATE ||
         (tag >= TAG_QVTEMPLATE_EDITABLE && tag <= TAG_QVTINSTANCE_REPEATENTRY);
}

bool Run::IsImpliedElement() const {
  return IsElement(this) && InternalIsOne(this, ATTR_OMIT_START_TAG) && InternalIsOne(this, ATTR_OMIT_END_TAG);
}

void Run::GetTemplatePath(CString& out) const {
  attrs.GetValueString(tag == TAG_QV_TEMPLATE ? ATTR_SRC : ATTR_TEMPLATE, u"", out);
}

// Goes through GetAttributeInto, so a translated "QV:NULL" gives an empty string even when the
// markup has a value, while an empty translated value falls back to the markup.
void Run::GetTemplateRef(CString& out) const {
  GetAttributeInto(tag == TAG_QV_TEMPLATE ? ATTR_SRC : ATTR_TEMPLATE, u"", out, false);
}

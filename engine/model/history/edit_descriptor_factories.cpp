/*
 * Chooses an opcode from the ids and flags of an edit and returns a descriptor for it. Tags,
 * attributes and properties with an opcode of their own are tried first; the rest fall back to a
 * general opcode that also takes the name as a value. Where values are needed, WithValues formats
 * them into the opcode's template. Labels, argument texts and after-undo scripts are set
 * afterwards, since construction and formatting write some of the same fields.
 */
#include "engine/model/history/edit_descriptor_factories.h"

#include "engine/model/history/style_tables.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/attr_registry.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/names/tag_registry.h"

namespace {

// String values are held as raw pointers, so the temporaries that callers pass live just long
// enough: until the end of the full expression, after FormatScript has copied them.
EditDescriptor WithValues(int opcode, std::initializer_list<EditScriptArg> values) {
  EditDescriptor d(opcode);
  d.FormatScript(static_cast<int>(values.size()), values);
  return d;
}

CString LowerAttrName(int attrId) {
  CString name = AttrIdToName(attrId);
  name.MakeLower();
  return name;
}

CString UpperTagName(int tagId) {
  CString name;
  GetUpperCaseTagName(name, tagId);
  return name;
}

}  // namespace

EditDescriptor MakeInsertDescriptor(const CString& label, IEditAttachment* object, bool pasted, bool dropped) {
  // pasted wins when both flags are set, and 167 remains for neither.
  EditDescriptor d(pasted ? 168 : dropped ? 258 : 167);
  // Replaces the label that the constructor loaded for the opcode, so it has to come second.
  d.SetLabel(label);
  d.SetAttachedObject(object);
  return d;
}

EditDescriptor MakeImageTransformDescriptor(const CString& first, const CString& second, bool formA) {
  EditDescriptor d(formA ? 190 : 186);
  // The call goes into the after-undo script, not the main one, and formA changes only the opcode.
  d.SetAfterUndoScript(u"tl.getDocumentDOM().SetAndApplyImageTransform (\"" + first + u"\", \"" + second + u"\");");
  return d;
}

EditDescriptor MakeApplyCharacterMarkupDescriptor(int tagId) {
  if (tagId == TAG_B) return EditDescriptor(127);
  if (tagId == TAG_I) return EditDescriptor(128);
  return WithValues(17, {UpperTagName(tagId)});
}

EditDescriptor MakeRemoveCharacterMarkupDescriptor(int tagId) {
  if (tagId == TAG_B) return EditDescriptor(130);
  if (tagId == TAG_I) return EditDescriptor(131);
  return WithValues(18, {UpperTagName(tagId)});
}

EditDescriptor MakeApplyFontMarkupDescriptor(int attrId, const CString& value) {
  if (attrId == ATTR_COLOR) return WithValues(136, {value});
  if (attrId == ATTR_FACE) return WithValues(134, {value});
  if (attrId == ATTR_SIZE) return WithValues(135, {value});
  // Values are matched to directives by position, so the attribute name must come before its
  // value.
  return WithValues(33, {CString(AttrIdToName(attrId)), value});
}

EditDescriptor MakeRemoveFontMarkupDescriptor(int attrId) {
  if (attrId == ATTR_COLOR) return EditDescriptor(139);
  if (attrId == ATTR_FACE) return EditDescriptor(137);
  if (attrId == ATTR_SIZE) return EditDescriptor(138);
  return WithValues(34, {CString(AttrIdToName(attrId))});
}

EditDescriptor MakeApplyCssStyleDescriptor(int attrId, const CString& value) {
  // For the class attribute the value is passed alone; other attributes add their lower-case name
  // as a second value.
  if (attrId == ATTR_CLASS) return WithValues(108, {value});
  return WithValues(108, {value, LowerAttrName(attrId)});
}

EditDescriptor MakeRunCommandDescriptor(const CString& commandName) {
  EditDescriptor d = WithValues(239, {commandName});
  d.SetLabel(commandName);
  // FormatScript has just stored the command name as the argument text. It is cleared because the
  // label already shows that name.
  d.SetArgumentText(CString());
  return d;
}

EditDescriptor MakeSetAttributeDescriptor(int attrId, const CString& value, bool alternativeForm) {
  struct Pair {
    int attr;
    int opcode;
  };
  // The opcode that removes an attribute is the one after the opcode that sets it: align is set
  // with 200 and removed with 201. A new pair needs both numbers.
  static constexpr Pair kPairs[] = {{ATTR_ALIGN, 200},  {ATTR_ALT, 208},    {ATTR_BACKGROUND, 204}, {ATTR_BGCOLOR, 202},
                                    {ATTR_BORDER, 198}, {ATTR_HEIGHT, 214}, {ATTR_ID, 212},         {ATTR_NAME, 210},
                                    {ATTR_SRC, 206},    {ATTR_WIDTH, 216}};
  for (const Pair& pair : kPairs) {
    if (pair.attr != attrId) continue;
    if (value.IsEmpty()) return EditDescriptor(pair.opcode + 1);
    return WithValues(pair.opcode, {value});
  }
  // The general opcodes follow the same pattern: 194 sets and 195 removes, or 196 and 197 in the
  // alternative form.
  if (value.IsEmpty()) return WithValues(alternativeForm ? 197 : 195, {LowerAttrName(attrId)});
  return WithValues(alternativeForm ? 196 : 194, {LowerAttrName(attrId), value});
}

EditDescriptor MakeSetLayerPropertyDescriptor(int propertyId, const CString& value) {
  struct Pair {
    int property;
    int opcode;
  };
  static constexpr Pair kLayerProperties[] = {{STYLE_PROP_BACKGROUND_COLOR, 202},
                                              {STYLE_PROP_BACKGROUND_IMAGE, 204},
                                              {STYLE_PROP_HEIGHT, 153},
                                              {STYLE_PROP_LEFT, 154},
                                              {STYLE_PROP_TOP, 155},
                                              {STYLE_PROP_VISIBILITY, 156},
                                              {STYLE_PROP_WIDTH, 152}};
  for (const Pair& pair : kLayerProperties) {
    // Unlike attributes, an empty value does not switch to a removal opcode here; it is formatted
    // like any other.
    if (pair.property == propertyId) return WithValues(pair.opcode, {value});
  }
  // The value is not used for the z-index; the descriptor keeps its unformatted template.
  if (propertyId == STYLE_PROP_Z_INDEX) return EditDescriptor(52);
  return WithValues(194, {GetCSSPropertyName(propertyId), value});
}

EditDescriptor MakeResizeDescriptor(const CString& width, const CString& height) {
  if (!width.IsEmpty() && !height.IsEmpty()) return WithValues(182, {width, height});
  if (!width.IsEmpty()) return WithValues(216, {width});
  // Also reached when both sizes are empty, which gives a height step with an empty value.
  return WithValues(214, {height});
}

// Descriptors the formatting operations record, built from what they change.
#pragma once

#include "engine/model/history/edit_descriptor.h"

// 168 for a paste-like insertion, 258 for a dropped file, else 167.
EditDescriptor MakeInsertDescriptor(const CString& label, IEditAttachment* object, bool pasted, bool dropped);
// Form A (190) or B (186); undoing re-applies the transform given.
EditDescriptor MakeImageTransformDescriptor(const CString& first, const CString& second, bool formA);
EditDescriptor MakeApplyCharacterMarkupDescriptor(int tagId);
EditDescriptor MakeRemoveCharacterMarkupDescriptor(int tagId);
EditDescriptor MakeApplyFontMarkupDescriptor(int attrId, const CString& value);
EditDescriptor MakeRemoveFontMarkupDescriptor(int attrId);
EditDescriptor MakeApplyCssStyleDescriptor(int attrId, const CString& value);
EditDescriptor MakeRunCommandDescriptor(const CString& commandName);
EditDescriptor MakeSetAttributeDescriptor(int attrId, const CString& value, bool alternativeForm);
// A style property of a layer: background colour or image, size, place,
// visibility, stacking order; other properties as a named attribute.
EditDescriptor MakeSetLayerPropertyDescriptor(int propertyId, const CString& value);
EditDescriptor MakeResizeDescriptor(const CString& width, const CString& height);

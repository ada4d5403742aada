// What the shared-asset property dialogs refuse to store: an asset without
// a name, and an image without an alternate text when the role asks every
// image for one.
#pragma once

#include "platform/base/strings/cstring.h"
#include "platform/base/system/windef.h"

class CWnd;
class CZGroupSettings;

enum class SharedAssetRefusal { kNone, kBlankName, kMissingAltText };

// name and altText as the dialog will store them (trimmed where it trims).
SharedAssetRefusal CheckSharedAssetTexts(const CString& name, bool isImage, const CString& altText,
                                         const CZGroupSettings* role);
// The message of a refusal, over the owner; a missing text is told in a box
// of the type.
void TellSharedAssetRefusal(CWnd* owner, SharedAssetRefusal refusal, UINT missingAltTextType);

// The checks of the helper-applications page, apart from its windows: which
// extension texts a group may take, whether a group holds a draft
// extension, and the name a chosen editor program is listed under.
#pragma once

#include <functional>
#include <vector>

#include "shell/app/prefs/helpers/helper_extension_group.h"

enum class ExtensionTextVerdict {
  kAccepted,
  // Names a page type of the program or a program file.
  kBadExtension,
  // An extension another group holds already.
  kHeldByOtherGroup,
};

// Each extension of the text is checked whole and without regard to case;
// the group at ownGroup is not compared with itself.
ExtensionTextVerdict CheckExtensionsText(const CString& text, const std::vector<HelperExtensionGroup>& groups,
                                         int ownGroup, const std::function<bool(const CString&)>& isPageType);

// True when a file of a site's draft list has the extension (".png").
bool IsDraftExtension(const CString& extension);
bool HoldsDraftExtension(const HelperExtensionGroup& group);

// The desktop's name of the program, else its file name without the
// extension.
CString EditorNameForPath(const CString& path);

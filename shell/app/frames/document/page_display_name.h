// The name a page frame gives its page: the title of the primary page when
// the address is a draft file of a page with draft metadata; the file's own
// name when the address ends in a file that is not an editable page (a
// picture, a PDF); else the address itself.
#pragma once

#include <functional>

#include "platform/base/strings/cstring.h"

class DraftMetadataSource;

CString PageDisplayName(const CString& address, DraftMetadataSource& drafts,
                        const std::function<bool(const CString& extension)>& isEditableExtension);

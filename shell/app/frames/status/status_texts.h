// The texts the status panes show, worked out from what the browser and
// the draft metadata give.
#pragma once

#include <vector>

#include "platform/base/strings/cstring.h"
#include "shell/app/frames/status/draft_metadata.h"

// A link under the mouse as the status bar shows it: internal script and
// navigation addresses show empty; the http address of a draft file shows
// the deployed address of its draft's primary file.
CString StatusLinkText(const CString& text, const std::vector<const DraftMetadataView*>& messages);
// Line feed + carriage return becomes one blank, every other line break a
// blank of its own.
CString CommentOnOneLine(const CString& comment);
// None, one display name, or the text for several.
CString RecipientsText(const CString& pageAddress, const std::vector<CString>& recipientIds);
// The version's comment as the draft pane shows it.
CString DraftCommentText(const CString& comment);
// The short date, one blank and the time without seconds.
CString ShortDateTime(std::time_t when);

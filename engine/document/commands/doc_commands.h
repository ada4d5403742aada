// The menu commands a page document answers itself (after the views, before
// the frame), and its answers for commands that library items, templates
// and template instances may not use. The frame's command routing calls
// these: an update that is not the document's to decide leaves
// continueRouting set so that the next owner decides.
#pragma once

#include "platform/base/strings/cstring.h"

class CorvelDoc;

constexpr UINT kCommandSendMail = 57612;
constexpr UINT kCommandDeclaration = 30285;
constexpr UINT kCommandUndo = 57643;
constexpr UINT kCommandRedo = 57644;
constexpr UINT kCommandSave = 57603;
constexpr UINT kCommandSaveAs = 57604;
constexpr UINT kCommandSaveToSite = 30246;
constexpr UINT kCommandSelectBodyContent = 30009;
constexpr UINT kCommandUpdateSitePages = 32340;
constexpr UINT kCommandUpdateSiteTemplates = 32338;
constexpr UINT kCommandStartRecording = 20006;
constexpr UINT kCommandStopRecording = 20007;
constexpr UINT kCommandPlayRecording = 20008;

// The opcode whose repeat needs a selection.
constexpr int kRepeatNeedsSelectionOpcode = 22;

struct DocCommandUpdate {
  bool enabled = false;
  bool hasText = false;  // text replaces the item's label
  CString text;
  bool continueRouting = false;
};

// False when the command is none of the document's.
bool UpdateDocumentCommand(CorvelDoc& document, UINT id, DocCommandUpdate& update);
bool RunDocumentCommand(CorvelDoc& document, UINT id);
// Whether RunDocumentCommand runs the command.
bool IsDocumentCommand(UINT id);

// The program-wide script of the last recording.
const CString& GetRecordedScriptText();

// A server folder chosen from a listing, made a local folder under the
// site's local root: its parts canonical (no empty or "." parts), refused
// (false) when a part is ".." or the result would leave the root.
bool LocalFolderForServerFolder(const CString& localRoot, const CString& serverRoot, const CString& serverFolder,
                                CString& localFolder);

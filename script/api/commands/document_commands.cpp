/*
 * Turns a native's request into a WM_COMMAND message for a page's frame window. Callers come with
 * a script object or a frame; the command must be enabled before the one shared send path is
 * taken. A refusal is reported only when a context is given, so a null context makes a quiet
 * attempt. Character markup takes the same path once its tag name has been looked up.
 */
#include "script/api/commands/document_commands.h"

#include <cctype>
#include <string>

#include "foundation/desktop/modal_state.h"
#include "foundation/strings/string_tables.h"
#include "platform/afx/frame_wnd.h"
#include "script/api/routines/command_probe.h"
#include "script/api/routines/page_windows.h"
#include "script/runtime/js_report.h"
#include "script/runtime/js_watchdog.h"

namespace {

// A null name counts as empty and does not match; "splitTableCell" does, whatever the case of its
// letters.
bool NamesTable(const char* nativeName) {
  std::string upper(nativeName ? nativeName : "");
  // The cast matters because toupper is undefined for negative char values.
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper.find("TABLE") != std::string::npos;
}

}  // namespace

void ReportUnavailable(JSContext* cx, const char* nativeName) {
  const CString name(nativeName ? nativeName : "");
  if (NamesTable(nativeName)) {
    CString text;
    JSReportErrorText(cx, FormatLocalizedString(text, u"tableOperationsError/tableError", name));
  } else {
    JSReportErrorFormat(cx, kMsgCommandNotCarriedOut, name);
  }
}

namespace {

// The send returns only after the frame has handled the message. True means it was sent, not that
// the command succeeded.
bool SendToFrame(CFrameWnd* frame, UINT commandId) {
  const bool busy = IsModalStateActive();
  // The modal state is read once beforehand, so the two busy calls stay paired even if the command
  // changes it.
  if (busy) SetAppBusy(true);
  ::SendMessageW(frame->m_hWnd, WM_COMMAND, commandId, 0);
  if (busy) SetAppBusy(false);
  // A save dialog or a question may have waited on the user: that time is
  // not the script's.
  ResetScriptLoopCounter();
  return true;
}

}  // namespace

bool RunDocumentCommand(JSContext* cx, JSObject* object, const char* nativeName, UINT commandId) {
  if (!IsDocumentCommandEnabled(commandId, object)) {
    if (cx) ReportUnavailable(cx, nativeName);
    return false;
  }
  CFrameWnd* frame = GetDocumentParentFrame(object);
  // An object without a frame fails here without a message.
  return frame && SendToFrame(frame, commandId);
}

bool RunDocumentFrameCommand(JSContext* cx, CFrameWnd* frame, const char* nativeName, UINT commandId) {
  if (!frame) return false;
  if (!IsWindowCommandEnabled(frame, commandId)) {
    if (cx) ReportUnavailable(cx, nativeName);
    return false;
  }
  return SendToFrame(frame, commandId);
}

UINT CharacterMarkupCommand(const CString& tagName) {
  static constexpr struct {
    const char16_t* tag;
    UINT command;
  } kCommands[] = {
      {u"b", 30000},  {u"cite", 30060},   {u"code", 30056}, {u"del", 30068}, {u"dfn", 30063},
      {u"em", 30052}, {u"i", 30001},      {u"ins", 30067},  {u"kbd", 30058}, {u"samp", 30057},
      {u"s", 30053},  {u"strong", 30055}, {u"tt", 30054},   {u"u", 30002},   {u"var", 30059},
  };
  for (const auto& row : kCommands) {
    if (tagName.CompareNoCase(row.tag) == 0) return row.command;
  }
  return 0;
}

bool RunCharacterMarkupCommand(JSContext* cx, JSObject* object, const char* nativeName, const CString& tagName) {
  const UINT command = CharacterMarkupCommand(tagName);
  // An unknown tag gives 0 and stops before anything is sent or reported.
  return command && RunDocumentCommand(cx, object, nativeName, command);
}

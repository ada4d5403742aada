// Script the player runs in the program, in the manager's UI document.
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/document/core/corvel_doc.h"
#include "extensions-ui/js_mfc_doc.h"
#include "media/player/vyrel_player_manager.h"
#include "platform/base/strings/utf.h"
#include "platform/win/system/message_box.h"
#include "script/runtime/js_evaluate.h"
#include "script/runtime/js_interp.h"
#include "shell/app/messages/app_message_box.h"

// The result is cleared before any check, so each early return leaves the caller with null and
// nothing to free.
void QVExecute(const char* script, char** result) {
  if (result) *result = nullptr;
  if (!script || !*script) return;
  VyrelPlayerManager* manager = GetPlayerManager(true);
  JSMfcDoc* document = manager ? manager->ScriptDocument() : nullptr;
  if (!document || !manager->MoviesMayRunScript()) return;
  // The current document is state shared with other script, so it is swapped for this one run and
  // put back at the end, also after a failed run.
  CorvelDoc* previous = GetJSCurrentDocument();
  SetJSCurrentDocument(document);
  CString text(pl::FromUtf8(script).c_str());
  // A quoted script loses its quotes; a closing quote alone stays.
  if (text.Left(1) == u"\"") {
    // The text "go()" with both quotes becomes go(), and a lone quote becomes empty text.
    text = text.Mid(1);
    if (text.Right(1) == u"\"") text = text.Left(text.GetLength() - 1);
  }
  CString answer;
  const int outcome = JSEvaluateInDocument(document->GetBodyRun(), document, text, document->GetTitle(), CString(), 0,
                                           CString(), &answer, 0, true, true, true, true, 0, true);
  if (outcome == kJSEvalFailed) {
    AppMessageBox(nullptr, answer, MB_ICONSTOP, 0);
  } else if (!answer.IsEmpty() && result) {
    const std::string bytes = pl::ToUtf8(answer.View());
    // The memory must come from malloc, because the player gives it back through the host table's
    // entry 1, which calls free. The extra byte holds the closing zero.
    auto* memory = static_cast<char*>(std::malloc(bytes.size() + 1));
    if (memory) {
      std::memcpy(memory, bytes.c_str(), bytes.size() + 1);
      *result = memory;
    }
  }
  SetJSCurrentDocument(previous);
}

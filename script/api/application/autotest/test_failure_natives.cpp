#include "script/api/application/autotest/test_failure_natives.h"

#include <cstdlib>

#include "engine/document/core/corvel_doc.h"
#include "foundation/markup_lexing/entity_encoder.h"
#include "foundation/strings/xml_entities.h"
#include "script/runtime/js_interp.h"
#include "script/runtime/js_native_guard.h"
#include "script/runtime/js_parse_args.h"
#include "shell/app/corvel_app.h"
#include "shell/app/messages/test_output.h"

namespace {

constexpr int kFailedRunExitCode = 1;

// The running page's own references, so that the record reads as its page
// would write the text.
CString EncodeForFailureRecord(const CString& text) {
  CString encoded;
  if (CorvelDoc* page = GetJSCurrentDocument()) {
    EncodeEntities(page->GetWritingEncoder(), text, encoded, false, false);
  } else {
    const EntityEncoder encoder(nullptr, -1);
    EncodeEntities(encoder, text, encoded, false, false);
  }
  return encoded;
}

bool TestFailed(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  CString code, text;
  if (args.length() > 0 && args[0].isInt32()) {
    int number = 0;
    if (!ParseJSArgs(cx, argc, args.array(), "testFailed", u"%d,%S", &number, &text)) return false;
    code.Format(u"%d", number);
  } else {
    if (!ParseJSArgs(cx, argc, args.array(), "testFailed", u"%S,%S", &code, &text)) return false;
    // A text code could break the record's markup; a number never does.
    code = EncodeForFailureRecord(code);
  }
  // A record that cannot be written still ends the run as failed.
  AppendTestOutput(CString(), u"results.xml", TestFailureRecord(code, EncodeForFailureRecord(text)));
  CorvelApp* app = GetCorvelApp();
  if (app && app->automatedTest) {
    app->WriteTestFinishedMarker();
    WriteTestEnvironment();
  }
  // No shutdown: the run ends where the script failed.
  std::_Exit(kFailedRunExitCode);
}

constexpr JSFunctionSpec kTestFailureFunctions[] = {
    JS_GUARDED_FN("testFailed", TestFailed, 2, 0),
};

}  // namespace

std::span<const JSFunctionSpec> ApplicationTestFailureFunctions() { return kTestFailureFunctions; }

CString TestFailureRecord(const CString& code, const CString& text) {
  return u"<error>\n    <err_code>" + code + u"</err_code>\n    <err_text>" + text + u"</err_text>\n</error>\n";
}

// Test support for the relinking of behavior calls: two installed behaviors
// whose documents answer identifyBehaviorArguments as real behaviors do,
// and a link callback that records what it is offered and moves the
// addresses it is told to.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/base/strings/utf.h"
#include "script/documents/behavior_call_links.h"
#include "script/documents/installed_behaviors.h"
#include "script/runtime/script_test_fixture.h"

namespace script_test {

struct OfferedLink {
  int kind;
  int offset;
  int length;
  std::string value;
  bool operator==(const OfferedLink&) const = default;
};

// What the callback saw, and the addresses it replaces.
struct LinkRecord {
  std::vector<OfferedLink> offered;
  std::map<std::string, std::string> moves;
};

inline bool RecordLink(int kind, int offset, int length, const CString& value, CString& replacement, void* user) {
  auto* record = static_cast<LinkRecord*>(user);
  const std::string text = pl::ToUtf8(value.View());
  record->offered.push_back({kind, offset, length, text});
  const auto move = record->moves.find(text);
  if (move == record->moves.end()) return false;
  replacement = CString(pl::FromUtf8(move->second));
  return true;
}

inline const InstalledBehaviorList* g_behaviors = nullptr;

class BehaviorTest : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    // A swap-image behavior: the image's name, a mark, then its new source.
    AddBehavior(u"QV_swapImage", "function identifyBehaviorArguments(call) { return 'NS,IE,URL,other'; }");
    AddBehavior(u"QV_openBrowserWindow",
                "function identifyBehaviorArguments(call) {"
                "  if (call.indexOf('fail') >= 0) throw new Error('no');"
                "  return 'navigation, DEP'; }");
    g_behaviors = &behaviors_;
    GetBehaviorListServices().installedBehaviors = [] { return g_behaviors; };
  }
  void TearDown() override {
    GetBehaviorListServices() = BehaviorListServices();
    g_behaviors = nullptr;
    ScriptTest::TearDown();
  }

  void AddBehavior(const char16_t* functionName, const char* script) {
    TestDocument* document = NewDocument(u"C:\\config\\Behaviors\\behavior.htm");
    EvaluateToText(document, CString(pl::FromUtf8(script)));
    behaviors_.push_back({functionName, document->Doc()});
  }

  InstalledBehaviorList behaviors_;
  LinkRecord links_;
};

}  // namespace script_test

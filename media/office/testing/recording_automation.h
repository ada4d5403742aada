// Automation servers for tests: objects named in a table answer each
// dispatch id as the table says (another object of the table, a number or a
// text, or a failure), every call is recorded as a line, and the objects
// alive are counted so that a test sees each one released.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "media/office/automation.h"
#include "platform/base/strings/utf.h"

namespace office_test {

struct Answer {
  std::string object;  // the name of the object answered, when not empty
  int32_t integer = 0;
  float real = 0;
  std::u16string text;
  bool fails = false;
  // What the application does besides answering (a file it writes).
  std::function<void(const std::vector<AutomationArg>&)> effect;

  static Answer Object(std::string name) {
    Answer answer;
    answer.object = std::move(name);
    return answer;
  }
  static Answer Integer(int32_t value) {
    Answer answer;
    answer.integer = value;
    return answer;
  }
  static Answer Real(float value) {
    Answer answer;
    answer.real = value;
    return answer;
  }
  static Answer Text(std::u16string value) {
    Answer answer;
    answer.text = std::move(value);
    return answer;
  }
  static Answer Failure() {
    Answer answer;
    answer.fails = true;
    return answer;
  }
  static Answer Effect(std::function<void(const std::vector<AutomationArg>&)> effect) {
    Answer answer;
    answer.effect = std::move(effect);
    return answer;
  }
};

class RecordingAutomation final : public AutomationServers {
 public:
  // The objects by name; an application's name is its program id.
  std::map<std::string, std::map<int, Answer>> objects;
  // "name.id(args)" for methods, "name.id" for properties read and
  // "name.id=value" for those written; a missing argument is "~", a 16-bit
  // flag ends in "w", a text is quoted. A name looked up is "name.?member".
  std::vector<std::string> calls;
  // Dispatch ids by "name.member"; another member's lookup fails.
  std::map<std::string, int> names;
  int alive = 0;

  std::unique_ptr<AutomationObject> Create(const CString& programId) override {
    const std::string name = pl::ToUtf8(programId.View());
    calls.push_back("create " + name);
    if (!objects.contains(name)) throw AutomationError("no such server");
    return std::make_unique<Object>(*this, name);
  }

 private:
  class Object final : public AutomationObject {
   public:
    Object(RecordingAutomation& owner, std::string name) : owner_(owner), name_(std::move(name)) { ++owner_.alive; }
    ~Object() override { --owner_.alive; }

    AutomationResult Invoke(int dispatchId, AutomationCall call, const std::vector<AutomationArg>& args) override {
      std::string line = name_ + "." + std::to_string(dispatchId);
      if (call == AutomationCall::kMethod) {
        line += "(";
        for (size_t i = 0; i < args.size(); ++i) line += (i ? "," : "") + Text(args[i]);
        line += ")";
      } else if (call == AutomationCall::kPropertyPut) {
        line += "=" + (args.empty() ? std::string() : Text(args[0]));
      }
      owner_.calls.push_back(line);
      const std::map<int, Answer>& table = owner_.objects[name_];
      const auto found = table.find(dispatchId);
      AutomationResult result;
      if (found == table.end()) return result;
      const Answer& answer = found->second;
      if (answer.fails) throw AutomationError("member failed");
      if (answer.effect) answer.effect(args);
      if (!answer.object.empty()) result.object = std::make_unique<Object>(owner_, answer.object);
      result.integer = answer.integer;
      result.real = answer.real;
      result.text = CString(answer.text);
      return result;
    }

    int DispatchIdOfName(const CString& name, int) override {
      const std::string key = name_ + "." + pl::ToUtf8(name.View());
      owner_.calls.push_back(name_ + ".?" + pl::ToUtf8(name.View()));
      const auto found = owner_.names.find(key);
      if (found == owner_.names.end()) throw AutomationError("unknown name");
      return found->second;
    }

   private:
    static std::string Text(const AutomationArg& arg) {
      if (std::holds_alternative<int16_t>(arg)) return std::to_string(std::get<int16_t>(arg)) + "w";
      if (std::holds_alternative<int32_t>(arg)) return std::to_string(std::get<int32_t>(arg));
      if (std::holds_alternative<CString>(arg)) return "'" + pl::ToUtf8(std::get<CString>(arg).View()) + "'";
      return "~";
    }

    RecordingAutomation& owner_;
    std::string name_;
  };
};

}  // namespace office_test

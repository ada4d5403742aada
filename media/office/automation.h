// Outside applications driven through their automation servers, as Word and
// Excel are: the program starts an application by its program id and calls
// the members of its object model late-bound, each by its dispatch id. An
// object result is a new object the caller owns; it is released when the
// caller lets it go.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <variant>
#include <vector>

#include "platform/base/strings/cstring.h"

// A failed call: the server could not be started, or the member reported an
// error. Callers that go on after a failure catch it around their calls.
class AutomationError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class AutomationCall { kMethod, kPropertyGet, kPropertyPut };

// An optional argument left out, so that the application takes its default
// (the error value DISP_E_PARAMNOTFOUND on the wire).
struct AutomationMissing {
  bool operator==(const AutomationMissing&) const = default;
};
// Flags go as 16-bit integers, counts and kinds as 32-bit ones.
using AutomationArg = std::variant<AutomationMissing, int16_t, int32_t, CString>;

class AutomationObject;

// What a call answers; the fields its result type does not use stay empty.
struct AutomationResult {
  std::unique_ptr<AutomationObject> object;
  int32_t integer = 0;
  float real = 0;
  CString text;
};

class AutomationObject {
 public:
  virtual ~AutomationObject() = default;
  virtual AutomationResult Invoke(int dispatchId, AutomationCall call, const std::vector<AutomationArg>& args) = 0;
  // The dispatch id of a member named in the locale's language.
  virtual int DispatchIdOfName(const CString& name, int locale) = 0;
};

// The user's default locale, in which member names are looked up.
inline constexpr int kAutomationUserDefaultLocale = 1024;

class AutomationServers {
 public:
  virtual ~AutomationServers() = default;
  // The application object of a newly started server ("Word.Application").
  virtual std::unique_ptr<AutomationObject> Create(const CString& programId) = 0;
};

// The servers the program starts applications through. This system has no
// automation servers: each start fails with "not available". Null puts
// that back.
AutomationServers& GetAutomationServers();
void SetAutomationServers(AutomationServers* servers);

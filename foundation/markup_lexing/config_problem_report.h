// Where readers of configuration files report a problem: the key of the
// user-interface text that describes it (a numbered text as its digits) and
// the arguments that text is formatted with. The application shows them; a
// log keeps them for whoever asks later.
#pragma once

#include <vector>

#include "platform/base/strings/cstring.h"

class IConfigProblemReport {
 public:
  virtual void Report(const char16_t* key, std::vector<CString> args) = 0;

 protected:
  ~IConfigProblemReport() = default;
};

struct ConfigProblem {
  CString key;
  std::vector<CString> args;
};

class ConfigProblemLog final : public IConfigProblemReport {
 public:
  void Report(const char16_t* key, std::vector<CString> args) override {
    problems_.push_back({CString(key), std::move(args)});
  }
  const std::vector<ConfigProblem>& Problems() const { return problems_; }
  void Clear() { problems_.clear(); }

 private:
  std::vector<ConfigProblem> problems_;
};

/*
 * Checks which folder the settings path resolves to by running a table of environments through
 * pl::UserSettingsFolder. Each row sets or clears XDG_CONFIG_HOME and HOME through scoped guards,
 * so one row's values are undone before the next begins.
 */
#include "platform/base/system/user_folders.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>

namespace {

// Sets an environment variable for one scope, restoring what was there.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedVariable() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  // Empty means the variable was unset, which differs from set to an empty string; the destructor
  // brings back either state exactly.
  std::optional<std::string> old_;
};

TEST(UserSettingsFolder, FollowsTheXdgConfigHomeElseTheHomeFolder) {
  struct Case {
    const char* configHome;
    const char* home;
    const char* expected;
  };
  // An unset, empty or relative XDG_CONFIG_HOME falls back to HOME; "relative" is ignored rather
  // than joined to anything.
  const Case cases[] = {
      {"/cfg", "/home/ann", "/cfg/quillory"},
      {nullptr, "/home/ann", "/home/ann/.config/quillory"},
      {"", "/home/ann", "/home/ann/.config/quillory"},
      {"relative", "/home/ann", "/home/ann/.config/quillory"},
  };
  for (const Case& c : cases) {
    ScopedVariable config("XDG_CONFIG_HOME", c.configHome);
    ScopedVariable home("HOME", c.home);
    EXPECT_EQ(pl::UserSettingsFolder(), c.expected) << (c.configHome ? c.configHome : "(unset)");
  }
}

}  // namespace

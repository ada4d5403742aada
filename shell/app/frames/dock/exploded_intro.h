// The introduction to expanded tables mode: queued for idle time the first
// time in a run the mode is switched on, unless the user asked never to
// see it; it runs the intro's script command once.
#pragma once

#include <functional>

#include "foundation/support/idle_handler.h"
#include "platform/base/strings/cstring.h"

struct IdleNode;

inline constexpr const char16_t* kExplodedModeGroup = u"Exploded Mode";
inline constexpr const char16_t* kDontShowExplodedIntro = u"Dont Show Exploded Intro Dialog";
inline constexpr int kExplodedIntroPriority = 2;

// What the intro needs of the script layer.
struct ExplodedIntroScript {
  // False when the configuration has no intro command.
  std::function<bool()> commandExists;
  // Evaluates an expression in the command's scope; its result text.
  std::function<CString(const CString&)> evaluate;
  // Runs the command; returns when its dialog is closed.
  std::function<void()> run;
};
// The real script command "ExplodedModeIntro".
ExplodedIntroScript ProgramExplodedIntroScript();

class ExplodedModeInfoPopupIdleHandler : public IdleHandler {
 public:
  explicit ExplodedModeInfoPopupIdleHandler(ExplodedIntroScript script) : script_(std::move(script)) {}
  // Runs the intro, writes the user's do-not-show choice, leaves the idle
  // queue and frees itself.
  BOOL OnIdle(LONG count) override;

  IdleNode* node = nullptr;

 private:
  ExplodedIntroScript script_;
};

// Queues the intro when it has not been queued in this run and the user
// did not turn it off; true when it did.
bool QueueExplodedModeIntro(ExplodedIntroScript script);
// A new run, for tests.
void ResetExplodedModeIntro();

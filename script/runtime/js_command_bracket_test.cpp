/*
 * Tests that nested command brackets hold reloads back until the outermost close.
 */
#include "script/runtime/js_command_bracket.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Shared by the two plain reload functions below, so the test clears it first.
std::string& BracketReloads() {
  static std::string reloads;
  return reloads;
}

void ReloadMenusForBracket() { BracketReloads() += "m"; }
void ReloadBarForBracket() { BracketReloads() += "b"; }

TEST(JSCommandBracket, ReloadsWaitForTheOutermostCloseAndRunOnce) {
  BracketReloads().clear();
  RequestJSReload(ReloadMenusForBracket);
  EXPECT_EQ(BracketReloads(), "m") << "outside a bracket at once";
  BeginJSCommand();
  BeginJSCommand();
  RequestJSReload(ReloadBarForBracket);
  RequestJSReload(ReloadMenusForBracket);
  // A repeated request neither adds a second run nor moves the first: "b" stays before "m".
  RequestJSReload(ReloadBarForBracket);
  EndJSCommand();
  EXPECT_EQ(BracketReloads(), "m") << "the inner close waits";
  EXPECT_EQ(JSCommandDepth(), 1);
  EndJSCommand();
  EXPECT_EQ(BracketReloads(), "mbm") << "once each, in the order asked";
  // A third close for two opens must not take the depth below 0.
  EndJSCommand();
  EXPECT_EQ(JSCommandDepth(), 0) << "an unmatched close does nothing";
}

}  // namespace

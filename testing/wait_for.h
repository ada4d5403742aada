// Waiting on a condition, the one way the program and desktop tests wait:
// a test looks again and again until what it waits for holds, never for a
// time. Between looks a test whose program runs in its own process does
// that program's work (its messages and idle time); one driving the program
// in a process of its own only pauses.
#pragma once

#include <chrono>
#include <functional>

// A loaded machine may take long to map a window or answer a key: a sanitized
// build starting beside a full test run takes over a minute to show a page.
constexpr std::chrono::milliseconds kPatience = std::chrono::seconds(120);

// True once the condition holds, false when the patience ran out first.
bool WaitFor(const std::function<bool()>& condition, const std::function<void()>& between = {},
             std::chrono::milliseconds patience = kPatience);

// The user's settings file found damaged (see pl::SetSettingsProblemHandler)
// is told to the user once the program's window is up: where the damaged
// file was kept and whether the settings read before the damage, the
// sites among them, were recovered. Settings are read long before there is
// a window, so the problems wait until then.
#pragma once

namespace settings_problem_notice {

// From the start of the run: problems are kept for Tell, and printed.
void Install();
// One box per problem kept so far; the list is emptied.
void Tell();

}  // namespace settings_problem_notice

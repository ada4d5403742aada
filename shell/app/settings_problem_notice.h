// The user's settings file found damaged or unwritable (see
// pl::SetSettingsProblemHandler) is told to the user when the program is
// next idle: where a damaged file was kept and whether the settings read
// before the damage, the sites among them, were recovered; that changes
// cannot be saved. Settings are read long before there is a window, and
// written under the settings lock, so the problems wait until then.
#pragma once

namespace settings_problem_notice {

// From the start of the run: problems are kept for Tell, and printed.
void Install();
// One box per problem kept so far (the program's idle time asks); the
// list is emptied.
void Tell();

}  // namespace settings_problem_notice

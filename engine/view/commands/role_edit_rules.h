// What the current user's role keeps the editing view's keys and commands
// from doing to a page's code and spacing. The role itself answers through
// the editing command services; without them every change is allowed.
#pragma once

struct RunRange;
class CorvelView;

// Whether the role keeps the view's user from the deletion: the selected
// range, or at a caret the step Backspace (forward false) or Delete would
// take, holds code (scripts, comments, server code, embedded objects) and
// the role protects it. A refusal beeps.
bool RoleRefusesDeletion(CorvelView& view, const RunRange& range, bool forward);

// The typed characters, about to replace the range, without the spaces the
// role keeps from standing beside another space; answers how many are
// kept, and beeps when it kept fewer.
int CharactersRoleLetsType(CorvelView& view, const RunRange& range, char16_t* chars, int count);

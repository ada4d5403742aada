// Puts the shell's colour sets and drawing behind foundation/drawing's
// UILook, so that the editing view and the controls below the shell draw in
// the same look.
#pragma once

void InstallUILook();

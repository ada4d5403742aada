// The spelling check's questions, asked through the program's spelling
// dialog.
#pragma once

#include <memory>

class CWnd;
class ISpellingDialog;

std::unique_ptr<ISpellingDialog> MakeProgramSpellingDialog();

// The window is the spelling dialog now being shown.
bool IsProgramSpellingDialog(CWnd* window);

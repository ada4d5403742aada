// The lists and buttons of the HTML style dialog: its paragraph format,
// size and font combo boxes filled from the numbered texts and the editor's
// font list, a text selected or typed into a combo box, and the colour and
// picture buttons given the program's defaults.
#pragma once

#include "platform/base/strings/cstring.h"
#include "platform/base/system/windef.h"

class CButtonBitmapMasked;
class CColorButton;

// A numbered text and the item data it is listed with.
struct StyleListEntry {
  int textId;
  DWORD_PTR data;
};

// The paragraph formats with their tag ids, ended by a text id of -1.
extern const StyleListEntry kParagraphFormatEntries[];
// The size texts, ended by -1.
extern const int kStyleSizeTextIds[];

// Empties the combo box, then adds the texts of the ids before the -1.
void FillComboFromTextIds(HWND combo, const int* textIds);
// The same with each item's data set to its entry's value.
void FillComboWithTextIdsAndData(HWND combo, const StyleListEntry* entries);
void FillParagraphFormatCombo(HWND combo);
void FillSizeCombo(HWND combo);
// The first text (when given), then the first font name of each entry of the
// editor's font list; the list drops down wide enough for the widest.
void FillFontListCombo(HWND combo, const char16_t* firstText);
void InitMaskedButton(CButtonBitmapMasked* button, int firstImage, int secondImage);
void InitColorButtonDefaults(CColorButton* button);
// Selects the item whose text equals the text and answers its index; else
// (no text, or none equal) the edit field takes the text and -1 comes back.
int SelectComboItemOrSetText(HWND combo, const char16_t* text);

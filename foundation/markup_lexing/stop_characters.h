// The program-wide marks of the ASCII characters at which markup scanners
// must look (128 marks, all clear at start). The tokenizer marks its own each
// time one is made; scanners built from the registered delimiters read them.
#pragma once

constexpr int kStopCharacterCount = 128;

// Marks code (0-127; others are ignored) and answers it. Marking again
// changes nothing.
int MarkStopCharacter(int code);

bool IsStopCharacterMarked(int code);

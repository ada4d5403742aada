// The seven HTML font sizes: the FONT element's SIZE values and the point size
// each stands for, scaled from the encoding's proportional font size.
#pragma once

// Points of HTML size index 0 to 6 (clamped) for proportional size p.
double HtmlSizeToPoints(int index, double proportionalSize);
// The size one step smaller (step -1, SMALL) or larger (+1, BIG) than
// points: the neighbouring HTML size when points is one of them, else a
// fifth less or more.
double StepHtmlSize(double points, int step, double proportionalSize);
// The SIZE attribute as a size number 1 to 7: a signed value is relative to 3;
// 0 when the text holds no number.
int ParseFontSizeAttribute(const char16_t* text);

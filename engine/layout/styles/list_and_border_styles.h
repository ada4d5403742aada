// Answers of the style resolver that come from a tag's attributes and a few
// CSS keywords alone: an element's list style and the width of a border side.
#pragma once

struct Run;

// 0 none, 1 decimal, 2 upper-roman, 3 lower-roman, 4 upper-alpha,
// 5 lower-alpha, 6 disc, 7 circle, 8 square.
enum ListStyle : int {
  kListNone = 0,
  kListDecimal = 1,
  kListUpperRoman = 2,
  kListLowerRoman = 3,
  kListUpperAlpha = 4,
  kListLowerAlpha = 5,
  kListDisc = 6,
  kListCircle = 7,
  kListSquare = 8,
};

// The list style the element's tag and TYPE give; explicit when TYPE named
// one. cssListStyleType, when given, wins (explicit); unknown keywords are
// ignored.
int GetListStyle(Run* run, const char16_t* cssListStyleType, bool* isExplicit);

// A border side's width as CSS gave it.
struct CssBorderWidth {
  bool given = false;    // a length or percentage was given
  bool percent = false;  // percentages give no width
  int pixels = 0;
  int keyword = 0;  // 0 none, 1 thin, 2 medium, 3 thick
};
enum class BorderStyleState { kAbsent, kNone, kShown };  // none, hidden and invalid are kNone
// The side's width in pixels: a shown style without a usable width gets 4; a
// side without a style none, except for linked images.
int ResolveBorderWidth(const CssBorderWidth& width, BorderStyleState style, bool linkedImage);

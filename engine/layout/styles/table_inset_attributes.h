// The attributes that set a table's border and the spacing around its cells,
// read alike by the tables and by the defaults of a cell's CSS box.
#pragma once

struct Run;

// The largest BORDER, CELLSPACING and CELLPADDING a table is laid out with.
inline constexpr int kMaxTableInset = 750;

// BORDER: absent 1 (present false); a value that the word "border" starts
// with (the empty value too) 1; else its decimal value; clamped to 0..750.
int ParseBorderAttribute(Run* run, bool* present);
// CELLPADDING: decimal, below 1 gives 0, above 749 gives 750; absent 1.
int ParseCellPadding(Run* run);
// CELLSPACING: as the padding; absent 2.
int ParseCellSpacing(Run* run);

// Whether value is a leading part of keyword without regard to case (so an
// empty value matches any keyword); false for a missing value.
bool ValueStartsKeyword(const char16_t* value, const char16_t* keyword);

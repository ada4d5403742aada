// What the current user's role lets a paste or a drop bring into a page.
#pragma once

class CorvelDoc;
struct Run;

// The role's single-line paragraph rule held off while foreign markup is
// parsed, so that the markup keeps its own paragraphs: hold answers the
// rule as it was (-1 without a role), restore puts that back.
int HoldSingleLineParagraphRule();
void RestoreSingleLineParagraphRule(int held);

// False when the container holds what the role's user could not make: any
// element for a role kept to text, and the fonts, colours, decoration,
// style classes or headings its role withholds.
bool PastedContentAllowedForRole(CorvelDoc* page, Run* container);

// The role's "paste_word_text_only": what a word processor copied comes in
// as its text alone (false without a role).
bool PastesWordProcessorTextOnly();

// Single-line paragraphs in the form a role that spaces them with style
// sheets writes: the lines of a paragraph that line breaks separate become
// paragraphs of their own whose facing margins are 0, so that a browser
// still shows them as lines of one block.
#pragma once

class CorvelDoc;

// The page's BODY, inside the edit the save opens and rolls back.
void PrepareSingleLineParagraphsForWriting(CorvelDoc* doc);

// The paragraphs the selection touches (after a paste: the pasted ones), as
// a range edit inside the caller's edit.
void ConvertSelectedSingleLineParagraphs(CorvelDoc& doc);

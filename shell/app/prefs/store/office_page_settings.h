// What the Office preference page keeps: what a dropped office document
// becomes, "General Preferences" / "Drop Office Action", read and written
// under whichever product key the application's settings point at.
#pragma once

// The page's choice: 0 content, 1 linked picture of the document
// ("skellion"), 2 link, 3 ask. Unknown texts ask.
int ReadDropOfficeAction();
// A choice outside 0..3 is written as "prompt".
void WriteDropOfficeAction(int choice);

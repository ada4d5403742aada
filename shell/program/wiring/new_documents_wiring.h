// New documents: File > New... and the start page's new-document links
// open the New Document dialog; the first save of a page made from a sample
// offers to copy the files it uses; the attach style sheet dialog's link
// opens the sample style sheets.
#pragma once

void WireNewDocuments();
void UnwireNewDocuments();

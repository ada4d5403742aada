// The workspace's review copies by e-mail and in the outside browser, and
// the hand-off of addresses to the outside browser and mail program that
// they and the workspace's links share.
#pragma once

void WireReviewCopies();
void UnwireReviewCopies();

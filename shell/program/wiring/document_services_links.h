// Following the link that holds the editing view's selection.
#pragma once

class CorvelView;

// 1 when an anchor of the page was selected or a file was opened, else 0;
// an unusable target is refused with a message.
int FollowSelectedLink(CorvelView& view);

void WireLinkServices();
void UnwireLinkServices();

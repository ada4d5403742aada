/*
 * The guard's destructor lowers the shared count; its constructor does not raise it.
 */
#include "foundation/neighbours/web_item_selector_guard.h"

LONG WebItemSelectorDialog::notifyNesting = 0;

WebItemSelectorDialog::NotifyNestingGuard::~NotifyNestingGuard() { --notifyNesting; }

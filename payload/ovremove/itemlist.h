// What a removal did, as lists of the names of items: the report and the log
// are made of them. Wide to the end, so that a path the code page cannot hold
// is named with all its letters.
#pragma once

#include <wchar.h>

#include "pathsize.h"

const int kItemListSize = 4096;

// Names of items, one a line, in a fixed buffer; items that no longer fit are
// shown as a closing "...".
struct ItemList {
    wchar_t text[kItemListSize];
    int count;
    bool full;
};

void addItem(ItemList* list, const wchar_t* item);
// One of the product's own fixed names (registry keys, places), all ASCII.
void addItem(ItemList* list, const char* item);
// Adds the items of more, one by one.
void addItems(ItemList* list, const ItemList& more);

// The next item of a list's text from *cursor (start at list.text) into item
// (kItemListSize wide characters); false at the end.
bool nextItem(const wchar_t** cursor, wchar_t* item);

struct RemovalOutcome {
    ItemList removed;
    ItemList failed;     // ours, and still there after the attempt
    ItemList unexamined; // could not be examined to tell whether they are ours: left as they are
    ItemList kept;       // folders left in place because they hold other files
    ItemList elsewhere;  // folders the record names that are neither the installation's nor above it: left in place
    ItemList others; // records left in place: they name another installation
    wchar_t otherFolder[kPathSize]; // that installation's folder
};

// Adds what more did to out, list by list: the whole removal of two steps.
void addOutcome(RemovalOutcome* out, const RemovalOutcome& more);

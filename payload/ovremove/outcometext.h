// What a removal did, in words: the report box's text and the log's. Wide,
// like the items it names.
#pragma once

#include "itemlist.h"

// True when nothing of ours stayed and everything could be examined.
bool removalComplete(const RemovalOutcome& outcome);

// The headline and the lists of outcome that are not empty, into out (size
// wide characters).
void outcomeText(const RemovalOutcome& outcome, wchar_t* out, int size);

// The same without the headline, for what a removal did after it had given
// its result; "" when it did nothing.
void outcomeLists(const RemovalOutcome& outcome, wchar_t* out, int size);

// Room for the five lists, a folder and the words.
const int kOutcomeTextSize = 5 * kItemListSize + kPathSize + 512;

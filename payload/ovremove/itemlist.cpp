/*
 * Keeps item names as newline-separated text in fixed buffers. addItem appends until an item no
 * longer fits, then closes the list for good; nextItem walks the lines, and addItems and
 * addOutcome use both to merge lists.
 */
#include "itemlist.h"

#include "widetext.h"

static const wchar_t kMoreItems[] = L"...";

void addItem(ItemList* list, const wchar_t* item) {
    if (list->full) {
        return;
    }
    size_t have = wcslen(list->text);
    const wchar_t* sep = have > 0 ? L"\n" : L"";
    // Room is kept for a closing "..." line.
    if (have + wcslen(sep) + wcslen(item) + 1 + sizeof kMoreItems / sizeof kMoreItems[0] > (size_t)kItemListSize) {
        appendWide(list->text, kItemListSize, sep);
        appendWide(list->text, kItemListSize, kMoreItems);
        list->full = true;
        return;
    }
    appendWide(list->text, kItemListSize, sep);
    appendWide(list->text, kItemListSize, item);
    list->count++;
}

void addItem(ItemList* list, const char* item) {
    wchar_t wide[kItemListSize];
    int n = 0;
    for (; item[n] != '\0' && n + 1 < kItemListSize; n++) {
        // Through unsigned char, so that a byte above 127 does not turn negative and widen to a
        // wrong character.
        wide[n] = (wchar_t)(unsigned char)item[n];
    }
    wide[n] = L'\0';
    addItem(list, wide);
}

bool nextItem(const wchar_t** cursor, wchar_t* item) {
    const wchar_t* line = *cursor;
    if (*line == L'\0') {
        item[0] = L'\0';
        return false;
    }
    const wchar_t* end = wcschr(line, L'\n');
    size_t len = end ? (size_t)(end - line) : wcslen(line);
    if (len >= (size_t)kItemListSize) {
        len = kItemListSize - 1; // a list's line is shorter than its buffer
    }
    wmemcpy(item, line, len);
    item[len] = L'\0';
    *cursor = end ? end + 1 : line + wcslen(line);
    return true;
}

void addItems(ItemList* list, const ItemList& more) {
    const wchar_t* cursor = more.text;
    wchar_t item[kItemListSize];
    while (nextItem(&cursor, item)) {
        addItem(list, item);
    }
}

void addOutcome(RemovalOutcome* out, const RemovalOutcome& more) {
    addItems(&out->removed, more.removed);
    addItems(&out->failed, more.failed);
    addItems(&out->unexamined, more.unexamined);
    addItems(&out->kept, more.kept);
    addItems(&out->elsewhere, more.elsewhere);
}

// The folders a removal may take: those the installation created, by its
// record, and only when empty; never a drive root, a known folder of the
// system, or a link to another folder.
#pragma once

#include <wchar.h>

#include "itemlist.h"
#include "records.h"

// The record of the folders the installation in folder created, read while
// that folder is there, keeping only the folder itself and those above it
// (compared by their final paths: the record is only text in the registry).
// The others stay, each named in report with why; a drive root is never
// removed and goes unnamed.
void readCreatedFolders(const wchar_t* folder, const wchar_t* ownPath, CreatedFolders* out, RemovalOutcome* report);

// What became of a folder that may be removed.
enum FolderFate { kFolderGone, kFolderRemoved, kFolderStays };

// Removes the folder at path when it is a real folder (no link to another),
// empty, and neither a drive root nor a known folder of the system; says in
// out what became of it, except for a folder that is not ours to touch.
// finalPath (kPathSize) gets its final path when it was resolved.
FolderFate removeFolderIfEmpty(const wchar_t* path, RemovalOutcome* out, wchar_t* finalPath);

// The folders the installation created, innermost first. The first that
// stays ends the walk (the folders around it hold it); stayed (kPathSize)
// gets its final path, or "".
void removeCreatedFolders(const CreatedFolders& created, const wchar_t* folder, RemovalOutcome* out, wchar_t* stayed);

// True when inner, resolved, is outer or lies inside it; also when either
// cannot be resolved, so that the folder waits for the second step.
bool holdsFolder(const wchar_t* outer, const wchar_t* inner);

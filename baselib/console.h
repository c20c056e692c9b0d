// The base library's console state: the status line and text colours. Error
// reports (report.cpp) clear the status line and colour their text with it.
// Nothing in this tree records a console handle, so in the installer, the
// uninstaller and the tests colour changes are remembered but touch nothing.
#pragma once

const int kStatusTexts = 4;
const int kStatusTextChars = 400;

struct StatusLine {
    int width; // characters last shown on the console
    char texts[kStatusTexts][kStatusTextChars];
};

struct ConsoleColors {
    int lastCode;        // -1 stands for the saved attributes
    bool enabled;
    void* handle;        // console output handle, recorded by the toolkit
    unsigned short savedAttributes;
};

extern StatusLine statusLine;
extern ConsoleColors consoleColors;
extern const int errorColor;

// Blanks out a status line of 1 to 395 characters and forgets its texts.
void clearStatusLine();

// Colour code bits: 1 intensity, 2 red, 4 green, 8 blue; 0 counts as 14,
// -1 restores the saved attributes.
void setColor(int code);

// The console attribute word that setColor gives for a code other than -1.
unsigned short colorAttributes(unsigned short saved, int code);

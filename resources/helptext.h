// What /? (or /HELP) shows: each program's switches, in the words of their
// lists in docs/deploying.md and docs/uninstaller.md (one paragraph each: a
// message box is narrow), and its exit codes from the rows of exitcodes.h.
// Whole texts made by the compiler: nothing is formatted at run time.
#pragma once

#include "exitcodes.h"
#include "product.h"

// The help ends the program with 0, as any program's usage does.
constexpr int kExitHelpShown = 0;

// "code<tab>meaning", one row a line.
#define OV_HELP_EXIT_LINE(name, code, response, meaning) "\n" #code "\t" meaning

#define OV_INSTALLER_HELP_CAPTION OV_PRODUCT_NAME " installer"

constexpr char kInstallerHelp[] =
    "ovinstall.exe [-asadmin] [/S] [/NODESKTOPICON] [/LOG=file] [/D=folder]\n"
    "\n"
    "/S: install with no window and no message box at all; every text the page would show goes to the log, "
    "and the exit code tells the outcome\n\n"
    "/D=folder: the target folder: the rest of the command line (so it comes last), surrounding quotes removed. "
    "Without /S it fills the page's folder field\n\n"
    "/NODESKTOPICON: no desktop shortcut\n\n"
    "/LOG=file: write a UTF-8 log (either mode); quote a name with blanks: /LOG=\"C:\\my logs\\ov.log\"\n\n"
    "-asadmin: only as the very first characters of the command line; an installation for all users\n\n"
    "/? or /HELP: this list\n"
    "\n"
    "Switches are case-insensitive. With /S, anything not understood ends the run with 87; "
    "without it, it is ignored.\n"
    "\n"
    "Exit codes:" OV_INSTALL_EXIT_CODES(OV_HELP_EXIT_LINE);

constexpr char kUninstallerHelp[] =
    "ovremove.exe [/S] [/LOG=file]\n"
    "\n"
    "/S: no question and no box; the removal, only of its own installation\n\n"
    "/LOG=file: write what it said (or, with /S, would have said) to file as UTF-8 text\n\n"
    "/? or /HELP: this list\n"
    "\n"
    "Switches are case-insensitive. With /S, anything not understood ends the run with 87; "
    "without it, it is ignored.\n"
    "\n"
    "Exit codes:" OV_REMOVE_EXIT_CODES(OV_HELP_EXIT_LINE);

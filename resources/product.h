// What every program of the product says about itself in its version block:
// the product, its maker and its version, the same for all three programs.
#pragma once

#define OV_PRODUCT_NAME "Orvel View Demo"
#define OV_COMPANY_NAME "Tamberlin Technologies"
#define OV_VERSION_NUMBERS 1, 5, 8, 3
#define OV_VERSION_TEXT "1.5.8.3"

// The package's identifier in package managers' catalogues (the release's
// winget manifest), and the stem of the programs' manifest names.
#define OV_PACKAGE_ID "Tamberlin.OrvelViewDemo"
// What a catalogue shows of the package (the winget manifest's License and
// ShortDescription): the publisher's licence terms and one line on what the
// program does. Defaults a publisher replaces here before submitting.
#define OV_LICENSE "Proprietary"
#define OV_SHORT_DESCRIPTION "A small read-only file viewer: text, or a hex dump of binary files."

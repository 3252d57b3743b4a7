// Identity of the product that every host format adapter reports.
#pragma once

namespace YProductInfo
{
extern const char* const kName;        // display name
extern const char* const kVendor;      // vendor name
extern const char* const kVersionText; // version as hosts show it
extern const int kVersion;             // version number, 0xMMmmpp
extern const char* const kProductPage; // the product's web page
}

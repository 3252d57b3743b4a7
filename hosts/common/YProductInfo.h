// Identity of the product that every host format adapter reports.
#pragma once

namespace YProductInfo
{
extern const char* const Name;        // display name
extern const char* const Vendor;      // vendor name
extern const char* const VersionText; // version as hosts show it
extern const int Version;             // version number, 0xMMmmpp
extern const char* const ProductPage; // the product's web page
}

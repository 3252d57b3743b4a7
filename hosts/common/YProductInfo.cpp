/*
 * Defines the identity values that each host format adapter reports; Version is written in the
 * header's 0xMMmmpp form.
 */
#include "hosts/common/YProductInfo.h"

const char* const YProductInfo::Name = "YKestrane";
const char* const YProductInfo::Vendor = "Quorvane";
const char* const YProductInfo::VersionText = "8.10";
const int YProductInfo::Version = 0x80A00;
const char* const YProductInfo::ProductPage = "https://www.quorvane.com/ykestrane";

#include "hosts/common/YProductInfo.h"

const char* const YProductInfo::kName = "YKestrane";
const char* const YProductInfo::kVendor = "Quorvane";
const char* const YProductInfo::kVersionText = "8.10";
const int YProductInfo::kVersion = 0x80A00;
const char* const YProductInfo::kProductPage = "https://www.quorvane.com/ykestrane";

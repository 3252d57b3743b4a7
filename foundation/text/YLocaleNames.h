// The two fixed enumerations of locale names, languages and countries, stored in settings as
// their English names (written without blanks); an enumerator is the position of its name.
#pragma once

#include "foundation/text/YString.h"

constexpr int YLanguageCount = 142;
constexpr int YCountryCount = 241;

// The index (0-141) of a language name, ignoring case and accents; 0 ("Default") for an empty or
// unknown name.
int GetLanguageFromName(const YString& name);
// The index (0-240) of a country name; 0 ("Default") for an empty or unknown name.
int GetCountryFromName(const YString& name);

// The stored name of a language or country; "Default" outside the tables.
const char* GetLanguageName(int language);
const char* GetCountryName(int country);

#pragma once
// YK_ADDRESS_SANITIZER is 1 in a build with AddressSanitizer, by GCC's or clang's own test.

#if defined(__SANITIZE_ADDRESS__)
#define YK_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define YK_ADDRESS_SANITIZER 1
#endif
#endif

#ifndef YK_ADDRESS_SANITIZER
#define YK_ADDRESS_SANITIZER 0
#endif

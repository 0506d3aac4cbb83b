#pragma once

// GLYPHCUT_ASAN is defined when this build runs under AddressSanitizer, whose
// own mappings rule out an address-space limit.
#if defined(__SANITIZE_ADDRESS__)
#define GLYPHCUT_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GLYPHCUT_ASAN 1
#endif
#endif

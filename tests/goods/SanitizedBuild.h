#pragma once

// Whether the tests (and the reader built with their flags) run under
// AddressSanitizer, which reserves a vast address space for its shadow and
// keeps freed memory in quarantine: limits on address space or peak memory
// do not hold there.
constexpr bool SanitizedBuild()
{
#if defined(__SANITIZE_ADDRESS__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return true;
#else
    return false;
#endif
#else
    return false;
#endif
}

#pragma once
// The sanitizer build runs every suite about ten times slower than the
// default one. The heaviest sweeps (every shipped level, many random rounds)
// take a thinner sample there; the default build runs them whole, and the
// environment variables each sweep names widen either.

namespace tumble::testing {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kSanitizerBuild = true;
#else
inline constexpr bool kSanitizerBuild = false;
#endif

}  // namespace tumble::testing

#pragma once
// The one place that picks the coroutine header: the browser's C++ library
// has only the experimental form.

#if __has_include(<coroutine>) && !defined(TUMBLE_EXPERIMENTAL_COROUTINES)
#include <coroutine>
namespace tumble::co {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace tumble::co
#else
#include <experimental/coroutine>
namespace tumble::co {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace tumble::co
#endif

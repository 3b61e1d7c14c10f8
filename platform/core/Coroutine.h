#pragma once
// The one place that picks the coroutine header: libc++ 13 (the web build) still ships it as experimental.
#if __has_include(<coroutine>) && !defined(REBOUND_EXPERIMENTAL_COROUTINES)
#include <coroutine>
namespace coro = std;
#else
#include <experimental/coroutine>
namespace coro = std::experimental;
#endif

#pragma once

// The one place that includes the coroutine library. Older standard libraries (the browser
// toolchain's libc++ among them) ship it only as <experimental/coroutine>; the compiler looks
// the types up where that header puts them, so the engine names them through engine::coro.
#if __has_include(<coroutine>)
#include <coroutine>
namespace engine::coro {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace engine::coro
#else
#include <experimental/coroutine>
namespace engine::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace engine::coro
#endif

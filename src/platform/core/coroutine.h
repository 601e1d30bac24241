// SPDX-License-Identifier: MIT
#pragma once
// <coroutine>, or, where the standard library still has only the Coroutines TS (the web build's
// libc++), the TS's names brought into std, which clang then uses for C++20 coroutines.
#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif

// The posix-thread runtime (winpthreads) imports GetTickCount64 for its timed waits, and
// Windows XP's KERNEL32 lacks it: its loader refuses a program that imports it. This file
// defines the import's pointer itself, so the linker takes it from here instead of from
// KERNEL32's import library, and the pointer leads to GetTickCount64 where Windows has it,
// looked up at run time, and otherwise to GetTickCount made 64 bits wide.
#include <windows.h>

#include <atomic>
#include <cstdint>

namespace {

using TickCount64Call = ULONGLONG(WINAPI*)();

// Not a function-local static: its guard would wait with the very runtime that calls here.
std::atomic<std::intptr_t> g_systemTickCount64{0};  // 0: not looked up yet; 1: absent
std::atomic<std::uint64_t> g_lastTick{0};           // the last count handed out without it

// GetTickCount's 32 bits wrap after 49.7 days: each wrap seen since the last count handed
// out adds 2^32. Waits ask often enough that no wrap goes unseen.
ULONGLONG WidenedTickCount()
{
    std::uint64_t last = g_lastTick.load();
    for (;;) {
        std::uint64_t now = (last & ~std::uint64_t{0xffffffff}) | GetTickCount();
        if (now < last) now += std::uint64_t{1} << 32;
        if (g_lastTick.compare_exchange_weak(last, now)) return now;
    }
}

ULONGLONG WINAPI TickCount64()
{
    std::intptr_t found = g_systemTickCount64.load();
    if (found == 0) {
        const HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
        const FARPROC call = kernel != nullptr ? GetProcAddress(kernel, "GetTickCount64") : nullptr;
        found = call != nullptr ? reinterpret_cast<std::intptr_t>(call) : 1;
        g_systemTickCount64.store(found);
    }
    if (found != 1) return reinterpret_cast<TickCount64Call>(found)();
    return WidenedTickCount();
}

}  // namespace

// The import's pointer, under the name the import library gives it.
#if defined(_M_IX86) || defined(__i386__)
extern "C" TickCount64Call const importedGetTickCount64 asm("__imp__GetTickCount64@0") = &TickCount64;
#else
extern "C" TickCount64Call const importedGetTickCount64 asm("__imp_GetTickCount64") = &TickCount64;
#endif

#pragma once

// A plug-in binary opened the way a bare host opens it: dlopen on Linux, LoadLibrary on Windows.
// The host-level ABI tests build for both; the Windows test program runs under wine, away from its
// build, and so reads the binaries' paths from the environment.

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

#include <cstdlib>
#include <string>

namespace host_testing
{

/** Opens a shared library and finds its entry points. The library is never closed: JUCE keeps
    threads of its own alive until the process exits. */
class LoadedLibrary
{
public:
    explicit LoadedLibrary (const std::string& path)
    {
#if defined(_WIN32)
        handle = LoadLibraryA (path.c_str());
        if (handle == nullptr)
            failure = "LoadLibrary failed with error " + std::to_string (GetLastError());
#else
        handle = dlopen (path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr)
            failure = dlerror();
#endif
    }

    bool isOpen() const { return handle != nullptr; }
    const std::string& error() const { return failure; }

    /** The native handle: what a VST3 host passes to the module's ModuleEntry on Linux. */
    void* nativeHandle() const { return reinterpret_cast<void*> (handle); }

    template <typename Function>
    Function find (const char* name) const
    {
#if defined(_WIN32)
        return reinterpret_cast<Function> (reinterpret_cast<void*> (GetProcAddress (handle, name)));
#else
        return reinterpret_cast<Function> (dlsym (handle, name));
#endif
    }

private:
#if defined(_WIN32)
    HMODULE handle = nullptr;
#else
    void* handle = nullptr;
#endif
    std::string failure;
};

/** The path of a binary under test: the environment variable when it is set, else the path the
    build gave (empty where it gave none). */
inline std::string builtFile (const char* variable, const char* builtIn)
{
    const char* value = std::getenv (variable);
    return value != nullptr && *value != 0 ? value : builtIn;
}

} // namespace host_testing

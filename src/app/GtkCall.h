#pragma once
// A GTK function looked up in the GTK that wxWidgets has loaded: the build has
// wxWidgets' headers but not GTK's. Null where the toolkit has no such symbol.
#ifdef __WXGTK__
#include <dlfcn.h>

template <typename F>
F GtkCall(const char* name)
{
    return reinterpret_cast<F>(dlsym(RTLD_DEFAULT, name));
}
#endif

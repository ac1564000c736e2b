#include "app/Gui.h"
#include "app/ModelessWindow.h"

#include <dlfcn.h>

void ModelessWindow::KeepOutOfModalGrab(wxTopLevelWindow* window)
{
#ifdef __WXGTK__
    // The toolkit is loaded already; its headers are not needed for three calls.
    using GroupNew = void* (*)();
    using GroupAdd = void (*)(void*, void*);
    using Unref = void (*)(void*);
    auto groupNew = reinterpret_cast<GroupNew>(dlsym(RTLD_DEFAULT, "gtk_window_group_new"));
    auto groupAdd = reinterpret_cast<GroupAdd>(dlsym(RTLD_DEFAULT, "gtk_window_group_add_window"));
    auto unref = reinterpret_cast<Unref>(dlsym(RTLD_DEFAULT, "g_object_unref"));
    if (!window || !groupNew || !groupAdd || !unref)
        return;
    void* group = groupNew();
    groupAdd(group, window->GetHandle());
    unref(group); // the window keeps its group alive
#else
    (void)window;
#endif
}

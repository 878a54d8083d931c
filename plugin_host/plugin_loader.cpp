/*
 * Opens the plug-in's library, finds the exported descriptor by its symbol name and has
 * readDescriptor judge it.
 */
#include "plugin_host/plugin_loader.h"

#include <dlfcn.h>

#include "plugin_host/plugin_descriptor.h"

namespace rijndael::plugin {

const PluginDescriptor* loadPlugin(const std::string& path, std::string& why) {
    // RTLD_NOW: a missing symbol shows here, not in the middle of a section.
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* error = ::dlerror();
        why = std::string("is no shared library that can be loaded (") +
              (error != nullptr ? error : "unknown reason") + ")";
        return nullptr;
    }
    ::dlerror();
    const void* exported = ::dlsym(handle, RV_PLUGIN_SYMBOL_NAME);
    if (exported == nullptr) {
        why = "exports no " RV_PLUGIN_SYMBOL_NAME " descriptor";
        return nullptr;
    }
    // Static, so the pointer returned stays valid for the process; a second call would overwrite
    // it. The library stays open because name and the function pointers lead into it.
    static PluginDescriptor descriptor;
    why = readDescriptor(exported, descriptor);
    return why.empty() ? &descriptor : nullptr;
}

}  // namespace rijndael::plugin

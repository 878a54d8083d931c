/*
 * Opens a plug-in's shared library, looks up its descriptor by name and has descriptorFault()
 * judge it, with the reason for a refusal left in `why`.
 */
#include "plugin_host/plugin_loader.h"

#include <dlfcn.h>

#include "plugin_host/plugin_descriptor.h"

namespace rijndael::plugin {

const rv_plugin* loadPlugin(const std::string& path, std::string& why) {
    // RTLD_NOW: a missing symbol shows here, not in the middle of a section.
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* error = ::dlerror();
        why = std::string("is no shared library that can be loaded (") +
              (error != nullptr ? error : "unknown reason") + ")";
        return nullptr;
    }
    ::dlerror();
    const auto* plugin = static_cast<const rv_plugin*>(::dlsym(handle, RV_PLUGIN_SYMBOL_NAME));
    if (plugin == nullptr) {
        why = "exports no " RV_PLUGIN_SYMBOL_NAME " descriptor";
        return nullptr;
    }
    why = descriptorFault(*plugin);
    // The descriptor lies in the library's own memory, so the library stays open: closing it would
    // leave the returned pointer dangling.
    return why.empty() ? plugin : nullptr;
}

}  // namespace rijndael::plugin

/*
 * Builds the folders to search for modules from an environment variable and the running program's
 * path. It then loads the first module whose entry symbol the caller's check accepts, recording
 * why any other was refused.
 */
#include "core/module_folders.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>

namespace tovrenal {

std::vector<std::string> module_folders() {
    std::vector<std::string> folders;
    if (const char* dir = std::getenv("TOVRENAL_MODULE_DIR"); dir != nullptr && *dir != '\0') folders.emplace_back(dir);
    char self[4096];
    // readlink does not terminate the text, so the returned length builds the string. A failure
    // leaves only the environment folder in the list.
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (n > 0) {
        const std::string exe(self, static_cast<std::size_t>(n));
        const std::string folder = exe.substr(0, exe.rfind('/'));
        folders.push_back(folder);                                        // the build tree
        folders.push_back(folder + "/" + TOVRENAL_INSTALLED_MODULE_DIR);  // <prefix>/bin/../lib/tovrenal/modules
    }
    return folders;
}

bool load_module(const std::vector<std::string>& folders, const char* file, const char* symbol,
                 const std::function<bool(void*)>& usable, std::string& tried) {
    tried.clear();
    for (const std::string& folder : folders) {
        const std::string path = folder + "/" + file;
        // A missing file is skipped without touching tried, so tried only names a file that
        // existed and was refused.
        if (::access(path.c_str(), F_OK) != 0) continue;
        void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
        if (handle == nullptr) {
            const char* why = ::dlerror();
            tried = path + "（" + (why != nullptr ? why : "无法载入") + "）";
            continue;
        }
        void* entry = ::dlsym(handle, symbol);
        if (entry == nullptr || !usable(entry)) {
            ::dlclose(handle);
            tried = path + "（版本不符）";
            continue;
        }
        return true;
    }
    return false;
}

}  // namespace tovrenal

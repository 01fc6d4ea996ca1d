#include "roster/workbook_module.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>

namespace tovrenal::roster {

std::vector<std::string> WorkbookModule::default_folders() {
    std::vector<std::string> folders;
    if (const char* dir = std::getenv("TOVRENAL_MODULE_DIR"); dir != nullptr && *dir != '\0') folders.emplace_back(dir);
    char self[4096];
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (n > 0) {
        const std::string exe(self, static_cast<std::size_t>(n));
        const std::string folder = exe.substr(0, exe.rfind('/'));
        folders.push_back(folder);                                        // the build tree
        folders.push_back(folder + "/" + TOVRENAL_INSTALLED_MODULE_DIR);  // <prefix>/bin/../lib/tovrenal/modules
    }
    return folders;
}

std::unique_ptr<WorkbookModule> WorkbookModule::load(const std::vector<std::string>& folders, std::string& error) {
    std::string tried;
    for (const std::string& folder : folders) {
        const std::string path = folder + "/" + kWorkbookModuleFile;
        if (::access(path.c_str(), F_OK) != 0) continue;
        // Kept in memory once loaded: nothing it handed out may dangle.
        void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
        if (handle == nullptr) {
            const char* why = ::dlerror();
            tried = path + "（" + (why != nullptr ? why : "无法载入") + "）";
            continue;
        }
        using Entry = const WorkbookCodec* (*)();
        const auto entry = reinterpret_cast<Entry>(::dlsym(handle, kWorkbookCodecSymbol));
        const WorkbookCodec* codec = entry != nullptr ? entry() : nullptr;
        if (codec == nullptr || codec->version != kWorkbookCodecVersion || codec->read_first_sheet == nullptr ||
            codec->class_workbook == nullptr) {
            ::dlclose(handle);
            tried = path + "（版本不符）";
            continue;
        }
        return std::unique_ptr<WorkbookModule>(new WorkbookModule(handle, codec));
    }
    error = "找不到读写 Excel 工作簿的模块 " + std::string(kWorkbookModuleFile) +
            (tried.empty() ? std::string() : "：" + tried) + "；可以把名单另存为 CSV 文件再打开";
    return nullptr;
}

WorkbookModule::~WorkbookModule() { ::dlclose(handle_); }

}  // namespace tovrenal::roster

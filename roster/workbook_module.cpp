/*
 * Loads the workbook module on demand. load_module tries the folders, and for each module it opens
 * it calls the exported function through `usable`. That call keeps the codec and accepts it only
 * at this build's version with both functions set. The accepted codec backs the returned module;
 * otherwise error names the file and what was tried.
 */
#include "roster/workbook_module.h"

#include "core/module_folders.h"

namespace tovrenal::roster {

std::unique_ptr<WorkbookModule> WorkbookModule::load(const std::vector<std::string>& folders, std::string& error) {
    std::string tried;
    const WorkbookCodec* codec = nullptr;
    const auto usable = [&codec](void* entry) {
        codec = reinterpret_cast<const WorkbookCodec* (*)()>(entry)();
        return codec != nullptr && codec->version == kWorkbookCodecVersion && codec->read_first_sheet != nullptr &&
               codec->class_workbook != nullptr;
    };
    if (load_module(folders, kWorkbookModuleFile, kWorkbookCodecSymbol, usable, tried)) return std::unique_ptr<WorkbookModule>(new WorkbookModule(codec));
    error = "找不到读写 Excel 工作簿的模块 " + std::string(kWorkbookModuleFile) +
            (tried.empty() ? std::string() : "：" + tried) + "；可以把名单另存为 CSV 文件再打开";
    return nullptr;
}

}  // namespace tovrenal::roster

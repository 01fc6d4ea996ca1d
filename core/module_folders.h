#pragma once
// Where the program's modules are looked for: parts of the program loaded
// when first needed rather than at every start (the windows behind the
// splash, the workbook code).

#include <functional>
#include <string>
#include <vector>

namespace tovrenal {

// In this order: the folder TOVRENAL_MODULE_DIR names (tests), the running
// program's own folder (the build tree), and lib/tovrenal/modules beside the
// program's bin/ (installed, whatever the prefix: a folder of its own, so
// the package needs no ldconfig for private modules).
std::vector<std::string> module_folders();

// Loads the first `file` in `folders` that exports `symbol` and that
// `usable` accepts: it is handed the symbol's address, casts it to the
// function type it knows, calls it and checks the answer (a module of
// another build is refused, not used). The module stays in memory for the
// rest of the run (RTLD_NODELETE): nothing it handed out may dangle.
// False with `tried` naming the last file refused and why ("…/file（why）"),
// empty when no folder held one.
bool load_module(const std::vector<std::string>& folders, const char* file, const char* symbol,
                 const std::function<bool(void*)>& usable, std::string& tried);

}  // namespace tovrenal

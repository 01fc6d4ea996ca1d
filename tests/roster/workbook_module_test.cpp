// The workbook module as the windows load it: found and used from the
// build, refused with a clear sentence when missing or not a module.
#include "roster/workbook_module.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>
#include "tests/who_reference.h"

namespace tovrenal::roster {
namespace {

namespace fs = std::filesystem;

TEST(WorkbookModule, LoadsFromTheBuildAndReadsAWorkbook) {
    std::string error;
    const auto module = WorkbookModule::load({"/nonexistent", TOVRENAL_MODULE_BUILD_DIR}, error);
    ASSERT_TRUE(module) << error;
    std::ifstream in(std::string(TOVRENAL_WORKBOOKS) + "/class.xlsx", std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    const ClassRoll roll = read_class(bytes.str(), CivilDate{13, 12, 2026}, ReferenceSet::builtin_1995,
                                      module->codec().read_first_sheet);
    EXPECT_TRUE(roll.error.empty()) << roll.error;
    EXPECT_EQ(roll.children.size(), 3u);
    EXPECT_EQ(roll.bad.size(), 1u);
    const auto book = module->codec().class_workbook(roll, summarise(roll), error);
    ASSERT_TRUE(book) << error;
    EXPECT_TRUE(book->starts_with("PK\x03\x04"));
}

TEST(WorkbookModule, MissingOrNotAModuleIsSaidPlainly) {
    const fs::path dir = fs::temp_directory_path() / ("tovrenal-module-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::string error;
    EXPECT_FALSE(WorkbookModule::load({dir.string()}, error));
    EXPECT_NE(error.find("找不到"), std::string::npos) << error;
    EXPECT_NE(error.find("CSV"), std::string::npos) << error;
    std::ofstream(dir / kWorkbookModuleFile) << "not a shared object";
    EXPECT_FALSE(WorkbookModule::load({dir.string()}, error));
    EXPECT_NE(error.find((dir / kWorkbookModuleFile).string()), std::string::npos) << error;
    // Without a reader a workbook roster is refused with that sentence; CSV reads as ever.
    EXPECT_EQ(read_class("PK\x03\x04 ...", CivilDate{13, 12, 2026}, who_set(), nullptr, error).error, error);
    EXPECT_TRUE(read_class("姓名,性别,出生日期,体重,身高\n甲,男,2021-03-05,16,100\n", CivilDate{13, 12, 2026},
                           who_set(), nullptr, error).error.empty());
    fs::remove_all(dir);
}

}  // namespace
}  // namespace tovrenal::roster

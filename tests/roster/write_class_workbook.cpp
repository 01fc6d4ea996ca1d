// For the workbook read-back test: reads a roster, grades the class under a
// set, and writes the class workbook and CSV as the class window exports them.
// Usage: write_class_workbook ROSTER 1995|who OUT.xlsx OUT.csv
#include <fstream>
#include <iostream>
#include <sstream>

#include "roster/class_export.h"
#include "roster/class_workbook.h"
#include "roster/xlsx_reader.h"

int main(int argc, char** argv) {
    using namespace tovrenal;
    if (argc != 5) return 2;
    std::ifstream in(argv[1], std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    const auto set = reference_set_named(argv[2]);
    if (!set) return 2;
    const roster::ClassRoll roll = roster::read_class(bytes.str(), CivilDate{1, 9, 2024}, *set, &roster::read_first_sheet);
    if (!roll.error.empty()) {
        std::cerr << roll.error << '\n';
        return 1;
    }
    std::string error;
    const auto book = roster::class_workbook(roll, roster::summarise(roll), error);
    if (!book) {
        std::cerr << error << '\n';
        return 1;
    }
    std::ofstream(argv[3], std::ios::binary) << *book;
    std::ofstream(argv[4], std::ios::binary) << roster::class_csv(roll);
    return 0;
}

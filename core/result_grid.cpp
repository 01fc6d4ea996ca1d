/*
 * Supplies the one shared empty cell returned for numbers that are no cell.
 */
#include "core/result_grid.h"

namespace tovrenal {

const GridCell& ResultGrid::blank_cell() {
    static const GridCell blank{};
    return blank;
}

}  // namespace tovrenal

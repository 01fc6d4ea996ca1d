#pragma once
// The twelve table modules. Each fill_table stores its own listing's
// constants into the table it is handed and touches nothing else; running it
// again stores the same values.

#include "reference/age_reference_table.h"
#include "reference/height_reference_table.h"

namespace tovrenal {
namespace bweight { void fill_table(AgeReferenceTable& bweight_table); }
namespace bheight { void fill_table(AgeReferenceTable& bheight_table); }
namespace bseat { void fill_table(AgeReferenceTable& bseat_table); }
namespace bhead { void fill_table(AgeReferenceTable& bhead_table); }
namespace bchest { void fill_table(AgeReferenceTable& bchest_table); }
namespace gweight { void fill_table(AgeReferenceTable& gweight_table); }
namespace gheight { void fill_table(AgeReferenceTable& gheight_table); }
namespace gseat { void fill_table(AgeReferenceTable& gseat_table); }
namespace ghead { void fill_table(AgeReferenceTable& ghead_table); }
namespace gchest { void fill_table(AgeReferenceTable& gchest_table); }
namespace boyhw { void fill_table(HeightReferenceTable& boyhw_table); }
namespace girlhw { void fill_table(HeightReferenceTable& girlhw_table); }
}  // namespace tovrenal

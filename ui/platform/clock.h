#pragma once

#include "core/age.h"

namespace tovrenal::ui {

// Today's local date.
class Clock {
public:
    virtual ~Clock() = default;
    [[nodiscard]] virtual CivilDate today() const = 0;
};

}  // namespace tovrenal::ui

#include "assessment/assessment.h"

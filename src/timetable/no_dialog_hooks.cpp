/*
 * Defines the hook table as one function-local static that starts empty.
 */
#include "hooks.h"

namespace tramola {

TimetableHooks& timetable_hooks() {
    static TimetableHooks hooks;
    return hooks;
}

} // namespace tramola

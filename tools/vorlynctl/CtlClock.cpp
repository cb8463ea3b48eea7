/*
 * Holds the one clock whose pause total the whole process shares.
 */
#include "CtlClock.h"

PauseCountingClock& CtlClock() {
    static PauseCountingClock clock;
    return clock;
}

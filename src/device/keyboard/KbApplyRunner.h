#pragma once
// The keyboard and pad families' Apply as run by their apply workers: refuse without an open
// device (unless GoWithNoDev is set), then run the family's Apply on a snapshot of the current
// profile and macro lists.

#include "device/apply/ApplyWorkers.h"

class CDevNol;
class CDevPad;

ApplyWorker::Runner KeyboardApplyRunner(CDevNol& device, ApplySource source);
ApplyWorker::Runner PadApplyRunner(CDevPad& device, ApplySource source);

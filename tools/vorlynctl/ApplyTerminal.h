#pragma once
// What the apply commands of every device share: progress on the terminal, the log route and
// the exit code of an outcome.
#include "device/apply/ApplyWorkers.h"

// Prints the progress on the terminal and keeps the outcome.
class TerminalProgress : public ApplyObserver {
public:
    void ApplyStarted(uint32_t flags) override;
    void ApplyProgress(int percent) override;
    void ApplyFinished(ApplyOutcome outcome) override { m_outcome = outcome; }
    ApplyOutcome Outcome() const { return m_outcome; }

private:
    ApplyOutcome m_outcome = ApplyOutcome::Failed;
};

// With log, the program's log lines go to standard error; without, nowhere.
void RouteApplyLog(bool log);
// Prints the result line; the exit code: 0 done, 4 no device, 1 failed.
int ReportApplyOutcome(ApplyOutcome outcome);

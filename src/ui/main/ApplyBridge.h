#pragma once
// Carries what an apply worker reports (on its own thread) to the user-interface thread as
// queued signals: the progress window follows the percentages and closes at the end.
#include <QObject>
#include <cstdint>

#include "device/apply/ApplyWorker.h"

class ApplyBridge : public QObject, public ApplyObserver {
    Q_OBJECT
public:
    using QObject::QObject;
    void ApplyStarted(uint32_t flags) override { emit started(flags); }
    void ApplyProgress(int percent) override { emit progress(percent); }
    void ApplyFinished(ApplyOutcome outcome) override { emit finished(int(outcome)); }

signals:
    void started(uint32_t flags);
    void progress(int percent);
    void finished(int outcome);
};

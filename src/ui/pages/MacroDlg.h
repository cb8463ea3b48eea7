#pragma once
// CMacroDlg: the macro page (page 5). The editor plugs in here; the main window asks it whether
// it records (page switches, Apply and close are refused then) and hands it keys while it does.
#include <cstdint>
#include <functional>

#include "ui/pages/PageDlg.h"

class CMacroDlg : public CPageDlg {
    Q_OBJECT
public:
    // Answers 1 when the macro is free, 0 when a button uses it (after telling the user).
    using InUseCheck = std::function<int(uint32_t macroId)>;

    explicit CMacroDlg(QWidget* parent = nullptr) : CPageDlg(parent) {}

    void SetInUseCheck(InUseCheck check) { m_inUse = std::move(check); }
    const InUseCheck& InUse() const { return m_inUse; }
    void SetButtonPage(QWidget* page) { m_buttonPage = page; }

    virtual bool IsRecording() const { return m_recording; }
    void SetRecording(bool recording) { m_recording = recording; }
    // A key while recording: the virtual key with 128 added for a release.
    virtual void RecordKey(int virtualKey, bool release) {
        m_lastKey = virtualKey | (release ? 128 : 0);
    }
    int LastRecordedKey() const { return m_lastKey; }

private:
    InUseCheck m_inUse;
    QWidget* m_buttonPage = nullptr;
    bool m_recording = false;
    int m_lastKey = 0;
};

/*
 * Merges two sources into the mouse's button table: assignments come from the key configuration or
 * else the sensor's defaults, while matrix positions come from the sensor in both cases.
 */
#include "config/ButtonTable.h"

#include "config/WrapInt.h"
#include "core/GlobalVar.h"
#include "core/Messages.h"

ModeKeyTable gButtonTable;

namespace {
constexpr int32_t kRowLeft = 45;
constexpr int32_t kRowRight = 250;
constexpr int32_t kRowHeight = 24;
}  // namespace

Rect ButtonRowRect(const SensorCfg* sensor, int viewKeyNum, int row) {
    static const SensorCfg kDefaults{};
    const SensorCfg& s = sensor ? *sensor : kDefaults;
    const int perPage = viewKeyNum > 0 ? viewKeyNum : int(kMaxKeysPerMode);
    // Rows beyond one page repeat the first page's rectangles: the list pages by perPage rows.
    const int onPage = row % perPage;
    // With KEYY 100, KEYH 2 and 21 rows per page, row 23 is the third on its page: 100 + 2 * 26 =
    // 152. The sum is formed in 64 bits before it is wrapped.
    const int32_t top = Wrap32(s.nKEYY + int64_t(onPage) * (int64_t(s.nKEYH) + kRowHeight));
    return {kRowLeft, top, kRowRight, WrapAdd(top, kRowHeight)};
}

void BuildButtonTable(const ModeKeyTable* keyConfig) {
    const SensorCfg* sensor = CurrentSensorCfg();
    static const SensorCfg kEmpty{};
    const ModeKeyTable& defaults = sensor ? sensor->aDefKey : kEmpty.aDefKey;
    gButtonTable = keyConfig ? *keyConfig : defaults;
    for (size_t m = 0; m < kMaxModes; ++m) {
        for (size_t i = 0; i < kMaxKeysPerMode; ++i) {
            KeyInfo& key = gButtonTable[m][i];
            key.rect = ButtonRowRect(sensor, gVar.nViewKeyNum, int(i));
            // Replaces the index that came with a key configuration.
            key.MatrixInx = defaults[m][i].MatrixInx;
        }
    }
    for (size_t i = 0; i < kMaxKeysPerMode; ++i)
        if (gButtonTable[0][i].MatrixInx != gButtonTable[1][i].MatrixInx)
            ReportWarning("Matrix index repeat");
}

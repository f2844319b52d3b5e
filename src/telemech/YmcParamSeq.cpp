/*
 * Runs the parameter exchange as small steps that are called again after each request has ended. A
 * step first judges the last reply, then moves its position in St() and starts at most one further
 * request. The reading steps return true when they have ended, while WriteParamsStep() returns
 * true as long as it goes on. Validation comes before a write, storing to the archive file after a
 * read.
 */
#include "telemech/YmcParamSeq.h"

#include "common/DateUtil.h"
#include "common/NumConv.h"
#include "shell/Messages.h"
#include "shell/ProgramState.h"
#include "telemech/ControllerView.h"
#include "telemech/MbEngine.h"
#include "telemech/MbItems.h"
#include "telemech/SornTmCTexts.h"
#include "telemech/YmcFile.h"

namespace {
constexpr int kLastParamItem = 16;
constexpr int kSensorItem = 17;
constexpr int kPasswordItem = 0, kAddressItem = 1, kClockItem = 2, kLastValueItem = 8;

// A request that has ended without a good reply ends its sequence.
bool requestFailed() { return St().MbStatus != MbSt::None || !St().MbReplyOk; }

void setError(const QString& name) { ErrorBox(YmcText(YmcRow::SetError) + name + u'"'); }
} // namespace

// Advances before it reads, so MbReadItem must start at 0 for item 1 to come first. After item 16
// it becomes 17 and the sequence ends. The failure test also runs on the first call, so the status
// left from before must be a good one.
bool ReadParamsStep()
{
    ProgramState& st = St();
    if (requestFailed())
        return true;
    ++st.MbReadItem;
    if (st.MbReadItem > kLastParamItem)
        return true;
    StartMbRead(st.MbReadItem);
    return false;
}

// Also advances first: the index has to start at -1 for sensor 0 to be considered.
bool NextSensor()
{
    const ControllerView& v = YmcView();
    ProgramState& st = St();
    for (;;) {
        ++st.MbSensorIndex;
        if (st.MbSensorIndex >= kMeasuredSensors)
            return false;
        const int s = st.MbSensorIndex;
        if (v.AddressPool.at(s) != 0 && v.SensorStates.at(s) == 0)
            return true;
    }
}

bool ReadSensorsStep()
{
    if (requestFailed() || !NextSensor())
        return true;
    StartMbRead(kSensorItem);
    return false;
}

// Steps 3 and 4 alternate, one sending an item and the other judging its reply: item 1 goes out,
// its reply raises the item to 2, and so on until 9 ends the loop.
bool WriteParamsStep()
{
    ProgramState& st = St();
    if (st.MbRefused)
        return false;
    switch (st.ParWriteStep) {
    case 0:
        st.ParWriteStep = 1;
        // Read items and write items are numbered separately: this 2 is not kClockItem.
        StartMbRead(2);
        return true;
    case 1:
        if (requestFailed())
            return false;
        st.ParWriteStep = 2;
        StartMbWrite(kPasswordItem);
        return true;
    case 2:
        if (requestFailed())
            return false;
        st.ParWriteStep = 3;
        st.ParWriteItem = 1;
        return true;
    case 3:
        StartMbWrite(st.ParWriteItem);
        st.ParWriteStep = 4;
        return true;
    case 4:
        if (requestFailed())
            return false;
        ++st.ParWriteItem;
        if (st.ParWriteItem > kLastValueItem)
            return false;
        st.ParWriteStep = 3;
        return true;
    default: return false;
    }
}

bool ValidateControllerParams()
{
    CollectControllerView();
    const ControllerView& v = YmcView();
    struct Range {
        const QString& text;
        int min, max;
        YmcRow name;
    };
    const Range ranges[] = {
        {v.seCorTime, -9, 9, YmcRow::CorTime},      {v.cbWinterSummer, 0, 1, YmcRow::WinterSummer},
        {v.seOperUexx, 0, 6, YmcRow::OperUexx},     {v.seOperUbat, 0, 6, YmcRow::OperUbat},
        {v.seTmExx, 0, 6, YmcRow::TmExx},           {v.seTmEbat, 0, 6, YmcRow::TmEbat},
    };
    bool failed = false;
    for (const Range& r : ranges) {
        // The switching box's text reads as 0, so it passes whenever it shows something.
        const qint64 n = StrToInt64Def0(r.text);
        // Every range contains 0, so an empty text, read as 0, would pass without its own test.
        if (r.text.isEmpty() || n < r.min || n > r.max) {
            setError(YmcText(r.name));
            failed = true;
        }
    }
    // What the write would otherwise send as 0 or as a wrong clock.
    if (!WriteItemValue(kPasswordItem)) {
        setError(YmcText(YmcRow::Password));
        failed = true;
    }
    // The view's date and time are checked only when cbDT_IBM is off. If the date parses, the
    // fault is put on the time.
    if (!v.cbDT_IBM && !WriteItemValue(kClockItem)) {
        setError(YmcText(ParseDateOnly(v.meDate) ? YmcRow::Time : YmcRow::Date));
        failed = true;
    }
    if (!WriteItemValue(kAddressItem)) {
        setError(YmcText(YmcRow::RowAddress));
        failed = true;
    }
    return failed;
}

void StoreControllerParams()
{
    const QString name = ControllerFileName();
    if (name.isEmpty() || !OpenOrCreateControllerFile(name))
        return;
    WriteControllerParams();
    CloseControllerFile();
}

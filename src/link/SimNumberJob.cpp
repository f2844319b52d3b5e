/*
 * Builds the payload of the SIM-number command from the user's choice and cuts the module's answer
 * bytes into reports. Both work without a window; the choice and payload stay in the one SimJob()
 * state.
 */
#include "link/SimNumberJob.h"

#include "common/Win1251.h"
#include "link/SimTexts.h"

SimJobState& SimJob()
{
    static SimJobState s;
    return s;
}

bool BuildSimNumberRequest(const SimJobChoice& choice)
{
    SimJobState& st = SimJob();
    st.SimNumberText = choice.text;
    st.SimNumberText.remove(u' ');
    st.SimCountry = std::uint8_t(choice.mode);
    st.SimCarrier = std::uint8_t(choice.carrier);
    // Emptied before the checks, so a refused choice cannot leave the previous payload behind.
    st.SimUssdText.clear();
    if (choice.mode < SimMode::Ua || choice.mode > SimMode::Number)
        return false;
    // Slot 2, mode Ussd, carrier 1 and "*161#" give 01 02 01 05 and then the five text bytes.
    QByteArray payload;
    payload.append(choice.slot2 ? '\x01' : '\x00').append(char(choice.mode)).append(char(choice.carrier));
    if (choice.mode == SimMode::Ua || choice.mode == SimMode::Ru) {
        payload.append('\x00');
    } else {
        const QByteArray text = ToCp1251(st.SimNumberText);
        // Its length travels in one byte.
        if (text.isEmpty() || text.size() > 255)
            return false;
        payload.append(char(text.size())).append(text);
    }
    st.SimUssdText = payload;
    return true;
}

QList<SimReport> TakeSimReports(QByteArray& buf)
{
    QList<SimReport> reports;
    qsizetype from = 0;
    for (qsizetype end; (end = buf.indexOf(SimReportEnd, from)) >= 0; from = end + 1) {
        // An end byte with less than a status and one text byte before it is dropped, yet still
        // consumed.
        if (end - from < 2)
            continue;
        reports.append({std::uint8_t(buf.at(from)), buf.mid(from + 1, end - from - 1)});
    }
    buf.remove(0, from);
    return reports;
}

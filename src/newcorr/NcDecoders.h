#pragma once
// The decoders and window services that the page-file replays hand pages to.
// Their owners (the page decoders, the parameter and current-value display,
// the exchange window) register them; an unset one does nothing, so a replay
// still walks the file and checks every page.

#include <QByteArray>
#include <functional>

struct NcDecoderHooks {
    // Archive pages, by area index (0..7) and the page.
    std::function<void(int area, const QByteArray& page)> DecodePageW;   // edition 5
    std::function<void(int area, const QByteArray& page)> DecodePageG;   // edition 8
    std::function<void(int area, const QByteArray& page)> DecodePageJP;  // editions 4 and 6
    std::function<void(int area, const QByteArray& page)> DecodeGenericPage;
    // Page 4 (in ParPage).
    std::function<void()> ShowEnergyTotals, ShowDeviceClock, ShowCurrentValues;
    std::function<void()> DecodeTotalParams, DecodeArchivePointers;
    // Page 1 (in ParPage); `fill` refills the corrector window from the
    // parameter rows afterwards.
    std::function<void(bool fill)> DecodeProgParamPage;
    // Page 1 of the telemechanics family (editions 8, 4, 5, 6), which the
    // page-1 decoder hands on.
    std::function<void()> DecodeTmParamPage;
    // Page 2: the EIC field cleared and hidden, or filled from ParPage and shown.
    std::function<void()> HideEic, ShowEic;
    std::function<void()> ClearParamTexts;
    // The edition check refuses the identified device (unset: accepted).
    std::function<bool()> EditionRefuses;
    // The corrector window's archive grids laid out for the newer correctors,
    // and, after a full decode, made visible with the alarm panels and the
    // status grid.
    std::function<void()> LayoutArchiveGrids;
    std::function<void()> ShowArchiveGrids;
    // The exchange window: its device line of regime 2; its progress timer.
    std::function<void()> ShowDeviceLine;
    std::function<void()> StopProgressTimer;
};

NcDecoderHooks& NcDecoder();

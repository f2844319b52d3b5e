#pragma once
// What the telemechanics tests share: a program folder with the newer-device
// and telemechanics hooks registered, a fresh corrector-window view and
// sheet, and page 1 of a telemechanics device built by hand from its layout.

#include "support/Support.h"

#include <QByteArray>
#include <QString>
#include <cstdint>

// Page 1 of a telemechanics unit: 528 bytes, offsets from the page start.
struct TmPage {
    QByteArray bytes = QByteArray(528, '\0');
    TmPage& setting(int k, std::uint8_t v);          // setting byte k (1..32)
    TmPage& single(int at, float v);
    TmPage& text(int at, const QByteArray& t, int size = 32);
    TmPage& analog(const QByteArray& t) { return text(396, t); }
    TmPage& discrete(const QByteArray& t) { return text(492, t); }
};

class TmTest : public SornTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // The page handed to the page-1 decoder as the page-file replay hands it.
    void decode(const TmPage& page, std::uint8_t edition, bool tmas = false);
    static QString view(const char* name);
};

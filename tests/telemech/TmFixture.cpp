/*
 * Builds page 1 of a unit byte by byte and gives each test a clean start. The page setters return
 * the page itself, so calls chain, and decode puts the finished bytes where the registered page
 * decoder reads them. SetUp has to run first, since it registers that decoder.
 */
#include "TmFixture.h"

#include "classic/ClassicState.h"
#include "classic/CorrView.h"
#include "classic/CorrectHooks.h"
#include "newcorr/NcDecoders.h"
#include "newcorr/NcState.h"
#include "newcorr/NewCorHooks.h"
#include "shell/ProgramState.h"
#include "shell/ShellHooks.h"
#include "telemech/TelemechHooks.h"
#include "telemech/TmSheet.h"

#include <cstring>

TmPage& TmPage::setting(int k, std::uint8_t v)
{
    // Setting numbers start at 1, so setting 1 lands at offset 16 and setting 32 at offset 47.
    bytes[15 + k] = char(v);
    return *this;
}

TmPage& TmPage::single(int at, float v)
{
    std::uint32_t bits;
    std::memcpy(&bits, &v, 4);
    // Low byte first whatever the host's order: 1.0f is 0x3F800000 and is stored as 00 00 80 3F.
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = char((bits >> (8 * i)) & 0xFF);
    return *this;
}

TmPage& TmPage::text(int at, const QByteArray& t, int size)
{
    QByteArray field = t.left(size);
    // Exactly size bytes replace size bytes, so the page keeps its length and later offsets stay
    // put.
    field.resize(size, ' ');
    bytes.replace(at, size, field);
    return *this;
}

void TmTest::SetUp()
{
    St().LanguageIndex = 2;
    CorrWin().clear();
    ResetClassicState();
    Nc() = {};
    ResetTmSheet();
    RegisterNewCorHooks();
    RegisterTelemechHooks();
}

void TmTest::TearDown()
{
    NcDecoder() = NcDecoderHooks{};
    CorrHook() = CorrectHooks{};
    Hooks().ApplyTmModemOptions = nullptr;
    Nc() = {};
    ResetTmSheet();
    CorrWin().clear();
    ResetClassicState();
}

void TmTest::decode(const TmPage& page, std::uint8_t edition, bool tmas)
{
    St().Edition = edition;
    St().TmModel = tmas;
    Nc().ParPage = page.bytes;
    // A failed assertion leaves only this function; the calling test goes on.
    ASSERT_TRUE(NcDecoder().DecodeProgParamPage);
    NcDecoder().DecodeProgParamPage(false);
}

QString TmTest::view(const char* name) { return CorrWin().text(QString::fromLatin1(name)); }

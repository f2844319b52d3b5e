/*
 * Holds the one controller view and the window's hooks as function statics, so the model can be
 * filled and read with no window open.
 */
#include "telemech/ControllerView.h"

#include "shell/Language.h"

#include <array>

ControllerView& YmcView()
{
    static ControllerView v;
    return v;
}

// Assigning a fresh object brings back the member defaults, such as "X" and the 32 zero bytes;
// references from YmcView() stay valid.
void ResetControllerView() { YmcView() = ControllerView{}; }

ControllerViewHooks& YmcHook()
{
    static ControllerViewHooks h;
    return h;
}

void ControllerViewChanged()
{
    if (YmcHook().viewChanged)
        YmcHook().viewChanged();
}

void CollectControllerView()
{
    if (YmcHook().collectView)
        YmcHook().collectView();
}

namespace {
// clang-format off
constexpr std::array<const char*, 6> kOnOff = {
    "ВКЛ.", "ВКЛ.", "ON",
    "ВИМК.", "ВЫКЛ.", "OFF",
};
// clang-format on
} // namespace

QString ControllerOnText() { return Tx(kOnOff, 0); }
QString ControllerOffText() { return Tx(kOnOff, 3); }

#pragma once
// What the newer-corrector simulator was asked, in order: the pages, the
// stream runs and the stop frames.

#include "NcFixture.h"

#include "sim/lib/NewCorrSim.h"

#include <utility>
#include <vector>

struct NcAsked {
    std::vector<int> pages;
    std::vector<std::pair<int, int>> streams;   // first page, count
    int stops = 0;
};

// Records into `asked` every request the device takes from now on.
inline void WatchAsked(sim::NewCorrSim& device, NcAsked& asked)
{
    QObject::connect(&device, &sim::NewCorrSim::exchanged, [&asked](const QByteArray& r, const QByteArray&, const QStringList&) {
        const auto u = [&](int i) { return std::uint8_t(r.at(i)); };
        if (r.size() == 4 && (u(0) & 0x80))
            asked.pages.push_back(((u(0) & 0x7F) << 8) | u(1));
        else if (r.startsWith(Hex("1EE19669")))
            asked.stops += 1;
        else if (r.size() == 12 && r.startsWith(Hex("1EE16996")))
            asked.streams.emplace_back(u(4) | (u(5) << 8), u(6) | (u(7) << 8));
    });
}

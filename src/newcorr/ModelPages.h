#pragma once
// The archive page decoders of the model families that lay out their
// records in their own way (hourly, daily and monthly pages; the operative
// pages of edition 8).  Each reads two fields more than the area's last.

#include <QByteArray>

// Edition 5 (layout W) and editions 4 and 6 (layout JP).
void DecodePageW(int kind, const QByteArray& page);
void DecodePageJP(int kind, const QByteArray& page);
// Edition 8, kinds 0..3.
void DecodePageG(int kind, const QByteArray& page);

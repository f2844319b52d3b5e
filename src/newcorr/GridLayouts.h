#pragma once
// The corrector window's archive grids set up for the archives of a newer
// corrector: column counts, widths, captions and the pre-filled
// record-number column, by edition, before the first archive page of an
// image is decoded.

// Every grid cleared and hidden, Row 1 of three rows, then the layout of
// the edition.
void SetGridLayoutNc();
// Edition 8 (the captions depend on St().TmModel).
void SetGridLayoutG();
// Editions 4 and 5.
void SetGridLayoutW();
// Edition 6: as W with the volume columns hidden.
void SetGridLayoutP();

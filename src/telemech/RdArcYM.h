#pragma once
// "АРХИВЫ": the controller's archive window.  It loads the controller's
// archive file into the archive notebook when it opens, reads the chosen
// archives one after the other on "СТАРТ", and keeps its choices in
// YMC/ArcYMC.000.

#include <QDialog>

class TfRdArcYM;

// Opens the window modally over the controller window.
void ShowControllerArchives();

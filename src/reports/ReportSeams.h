#pragma once
// Section writers and checks that other parts of the reports supply, reached
// by name.  The corrector report, the report run and the launcher call them
// in their fixed order; a seam that nobody filled writes nothing and answers
// false ("wrote no data", "check failed").  A few carry a stand-in until
// their owner arrives (see ReportSeamNames).

#include <QString>
#include <QStringList>
#include <functional>

using ReportSeam = std::function<bool()>;

// Every seam name the reports call.
QStringList ReportSeamNames();

// Fills the seam (an empty function empties it); answers the previous one.
// A name that is not a seam name is refused with an empty answer.
ReportSeam SetReportSeam(const QString& name, ReportSeam seam);

// Runs the seam; false when it is empty.
bool RunSeam(const QString& name);

// Puts every seam back to its start state (tests).
void ResetReportSeams();

// A section writer as a seam: it answers that it ran.
template <void (*Writer)()>
bool wrote()
{
    Writer();
    return true;
}

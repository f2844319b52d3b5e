#include "reports/ReportParamSeams.h"

#include "reports/ReportIntro.h"
#include "reports/ReportParamBlock.h"
#include "reports/ReportProgParams.h"
#include "reports/ReportVstd.h"

std::vector<std::pair<const char*, ReportSeam>> ReportParamSeams()
{
    // Inside a corrector report the newer devices' blocks show the start
    // volumes and leave the finish to the run.
    return {
        {"PrintReportIntroFromBD", [] { return PrintReportIntroFromBD(), true; }},
        {"PrintReportIntroFromGrid", [] { return PrintReportIntroFromGrid(), true; }},
        {"PrintParamBlock", [] { return PrintParamBlock(), true; }},
        {"PrintPassportAndParams", [] { return PrintPassportAndParams(false), true; }},
        {"PrintDeviceHeader", [] { return PrintDeviceHeader(false), true; }},
        {"PrintProgParams", [] { return PrintParamPassportReport(), true; }},
        {"PrintVstdEndLine", [] { return PrintVstdEndLine(), true; }},
        {"PrintVstdEndLineExt", [] { return PrintVstdEndLineExt(), true; }},
    };
}

#pragma once
// The groups joined to the program block: their windows' launchers, and the
// group files behind the report window's group list and group reports.

void InstallGroupHooks();

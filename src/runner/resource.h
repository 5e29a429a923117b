#pragma once
// Resource ids of the executable, shared by the code and runner.rc.

#define IDI_APP_ICON 101

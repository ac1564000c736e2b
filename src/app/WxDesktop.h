/*
 * Answers the desktop calls with the toolkit's display and sleep functions, and starts programs
 * through GLib.
 */
#pragma once
#include "app/Desktop.h"

class WxDesktop : public Desktop
{
public:
    wxSize GetDisplaySize() override;
    wxRect GetWorkArea() override;
    void Sleep(int milliseconds) override;
    bool StartProgram(const std::vector<wxString>& argv) override;
};

#pragma once
// Included first by every source file of window code: the build puts such
// files into the window library, everything else into the GUI-free core.
#include <wx/wx.h>

#pragma once
// The locale the program runs in, set before the toolkit starts (the toolkit
// reads the environment again when it starts).
//
// A desktop whose locale is a UTF-8 one keeps it, so that the toolkit's own
// dialogs speak the desktop's language; any other locale gives way to
// C.UTF-8, since texts reach the toolkit and file names as UTF-8. Numbers are
// written in the C locale's way in either case. Nothing the program reads or
// compares depends on the locale beyond that: the files go through the CP932
// codec and the number rules are the program's own.
void UseDesktopLocale();

/*
 * Sets the process locale from the environment, after rewriting the environment so that the locale
 * is UTF-8 and numbers follow the C locale.
 */
#include "app/DesktopLocale.h"

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <langinfo.h>
#include <string>

void UseDesktopLocale()
{
    // Counts as UTF-8 only if the desktop's locale can be set and its codeset is exactly UTF-8.
    const bool utf8 = std::setlocale(LC_ALL, "") && std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    if (!utf8)
    {
        setenv("LC_ALL", "C.UTF-8", 1);
    }
    else
    {
        // LC_ALL would override the numbers' category: spread it over the others.
        const char* all = std::getenv("LC_ALL");
        if (all && *all)
        {
            const std::string value = all;
            for (const char* name : {"LANG", "LC_CTYPE", "LC_COLLATE", "LC_MESSAGES", "LC_MONETARY", "LC_TIME",
                                     "LC_PAPER", "LC_NAME", "LC_ADDRESS", "LC_TELEPHONE", "LC_MEASUREMENT",
                                     "LC_IDENTIFICATION"})
                setenv(name, value.c_str(), 1);
            unsetenv("LC_ALL");
        }
        setenv("LC_NUMERIC", "C", 1);
    }
    // Applies the rewritten environment to this process.
    std::setlocale(LC_ALL, "");
}

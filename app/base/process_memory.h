#pragma once

// The resident memory of this process now, in kB (0 when it cannot be read); the
// start-up bench's programs report it with their first frame.
#include <cstdio>
#include <cstdlib>
#include <cstring>

inline long residentKbNow()
{
    long kb = 0;
    if (FILE *f = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, f)) {
            if (std::strncmp(line, "VmRSS:", 6) == 0) {
                kb = std::strtol(line + 6, nullptr, 10);
                break;
            }
        }
        std::fclose(f);
    }
    return kb;
}

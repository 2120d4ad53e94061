/* A line-replacement library for the tests: wraps the line in angle
   brackets, in place, so a test sees both that it ran and that the whole
   line reached it. */
#include <string.h>

void SRReplace(char* line) {
    size_t n = strlen(line);
    memmove(line + 1, line, n);
    line[0] = '<';
    line[n + 1] = '>';
    line[n + 2] = '\0';
}

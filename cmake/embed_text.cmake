# Turns a UTF-8 text file into a C++ source holding it as one string.
file(READ ${INPUT} content HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${content}")
file(WRITE ${OUTPUT} "// Generated from ${INPUT}; do not edit.\n#include <string_view>\nnamespace gamedata {\nstatic const char kBytes[] = {${bytes} 0};\nstd::string_view translationsText() { return {kBytes, sizeof(kBytes) - 1}; }\n}\n")

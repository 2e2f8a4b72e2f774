# Writes the bytes of INPUT as a C++ array behind window_icon_rgba().
file(READ ${INPUT} hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
file(WRITE ${OUTPUT} "// Generated from icons/32x32.rgba; do not edit.\n#include \"host/window_icon.h\"\n\nnamespace qm::host {\nnamespace {\nconst std::uint8_t kIcon[] = {${bytes}};\n}  // namespace\n\nstd::span<const std::uint8_t> window_icon_rgba() { return kIcon; }\n\n}  // namespace qm::host\n")

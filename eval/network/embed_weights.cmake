# Writes a weight file into a C++ source as a byte array: cmake -DIN=file -DOUT=source -P this.
# Run at build time whenever the weight file changes, on the build machine, for every target
# system alike.
file(READ "${IN}" bytes HEX)
string(LENGTH "${bytes}" digits)
math(EXPR count "${digits} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${bytes}")
file(WRITE "${OUT}" "// Generated from ${IN}: the network's weight file, byte for byte.\n"
  "#include <cstddef>\n\nnamespace tarvin {\n\n"
  "extern const unsigned char caroNetworkBytes[];\nextern const size_t caroNetworkByteCount;\n"
  "alignas(64) const unsigned char caroNetworkBytes[] = {\n${bytes}};\n"
  "const size_t caroNetworkByteCount = ${count};\n\n}  // namespace tarvin\n")

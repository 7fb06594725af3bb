# Sourced by the Windows scripts: installs what the cross build and Wine need when it is missing
# (Debian packages), and sets $wine, $wineserver and a Wine environment of the project's own.
# Expects the working folder to be the source tree's top; a script that needs more packages names
# them in the array extra_packages before sourcing this.

need=()
for pkg in cmake ninja-build g++ libgtest-dev g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 \
           wine64 ${extra_packages[@]+"${extra_packages[@]}"}; do
  dpkg -s "$pkg" >/dev/null 2>&1 || need+=("$pkg")
done
if [ ${#need[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update
  # Wine's recommended packages (fonts, sound, graphics drivers) are not needed by a console
  # program.
  apt-get install -y --no-install-recommends "${need[@]}"
fi

# Debian's wine64 package has no wine command of its own, only /usr/lib/wine/wine64.
wine=$(command -v wine || command -v wine64 || echo /usr/lib/wine/wine64)
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)
if [ ! -x "$wine" ]; then
  echo "no Wine program found" >&2
  exit 1
fi
# A prefix of the project's own, no debug chatter, no offer to install Mono or Gecko.
export WINEPREFIX="$PWD/build-windows/wine-prefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
mkdir -p build-windows

#!/usr/bin/env bash
# Zips the static site (build-wasm/site/, made by cmake --build --preset wasm) for a web host:
# build-wasm/tarvin-site.zip, with index.html at the top of the archive. Builds the site first
# when it is missing.
#   TARVIN_SITE_ZIP=file  where to write the archive instead
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
site=build-wasm/site
out=${TARVIN_SITE_ZIP:-$root/build-wasm/tarvin-site.zip}
case $out in /*) ;; *) out=$root/$out ;; esac

if [ ! -f "$site/index.html" ]; then
  cmake --preset wasm >/dev/null
  cmake --build --preset wasm
fi
rm -f "$out"
python3 - "$site" "$out" <<'PY'
import os, sys, zipfile
site, out = sys.argv[1], sys.argv[2]
with zipfile.ZipFile(out, 'w', zipfile.ZIP_DEFLATED, compresslevel=9) as archive:
    for name in sorted(os.listdir(site)):
        archive.write(os.path.join(site, name), name)
PY
echo "$out: $(stat -c %s "$out") bytes"

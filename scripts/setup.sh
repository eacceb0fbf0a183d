#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when they are missing.
set -euo pipefail

packages=(cmake g++ make pkg-config clang libclang-rt-dev libgtest-dev
          libthai-dev libvterm-dev tmux libbenchmark-dev libsqlite3-dev locales time bc
          libpango1.0-dev libcairo2-dev fonts-tlwg-typo poppler-utils cups printer-driver-cups-pdf
          man-db dpkg-dev lintian
          libxlsxwriter-dev python3-openpyxl libreoffice-calc-nogui
          sqlite3 python3 strace)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq "${missing[@]}" >/dev/null
fi

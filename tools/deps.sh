#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Kestrava
# need, but only those that are missing, so a prepared machine is left alone.
set -euo pipefail

packages=(
  g++ cmake ninja-build                 # compiler and build
  qt6-base-dev fonts-liberation         # Qt Widgets; metric twins of Times New Roman / Courier New
  libeigen3-dev                         # the fit's linear algebra
  libcli11-dev nlohmann-json3-dev       # kestrava-cli: arguments and JSON
  libzip-dev libpugixml-dev pkg-config  # workbooks (.xlsx, .ods): their zip container and XML
  libgtest-dev libgmock-dev             # unit tests
  libbenchmark-dev                      # bench/
  xvfb xauth xdotool                    # real-window checks without a display
  poppler-utils                         # pdftotext, pdftoppm: the report's tests read its PDF
  help2man                              # the manual page of kestrava-cli, made from its --help
  locales                               # a decimal-comma locale for the locale-independence tests
  clang libclang-rt-14-dev              # libFuzzer targets and sanitizer runtimes
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
((${#missing[@]} == 0)) && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo=sudo
echo "Installing missing packages: ${missing[*]}"
$sudo apt-get update
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y "${missing[@]}"

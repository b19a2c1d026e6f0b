#!/bin/bash
# Installs the Debian packages the build and the tests need, only when missing.
set -e
PKGS="build-essential cmake qt6-base-dev qt6-translations-l10n libgl-dev libgtest-dev libgmock-dev
      libbenchmark-dev fonts-liberation fontconfig libxcb1-dev libxcb-xfixes0-dev libxcb-xinput-dev xvfb openbox
      poppler-utils libcups2-dev cups printer-driver-cups-pdf"
[ -n "$DRUMO_EXTRA_PKGS" ] && PKGS="$PKGS $DRUMO_EXTRA_PKGS"
missing=""
for p in $PKGS; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
echo "Installing:$missing"
SUDO=""
[ "$(id -u)" != 0 ] && SUDO=sudo
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends $missing

# Sourced by the install scripts: install_missing PACKAGE... installs with
# apt-get (as root, or through sudo) the Debian packages not yet installed,
# and does nothing when every one is there. Sets `sudo` for later steps.
sudo=()
[[ $(id -u) -eq 0 ]] || sudo=(sudo)

install_missing() {
  local missing=() p status
  for p in "$@"; do
    status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
    [[ "$status" == "install ok installed" ]] || missing+=("$p")
  done
  if [[ ${#missing[@]} -gt 0 ]]; then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    "${sudo[@]}" apt-get update -qq
    "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
}

# Sourced by the commands (./run, ./test, ./benchmark, ./package, ./test-long): the packages of
# packages.txt for some purposes, and their installation when missing.

# horae_packages PURPOSE...: the packages listed for any of the PURPOSEs, one a line. Fails on a
# line whose purpose is not one packages.txt names, so that no package drops out unseen.
horae_packages() {
  local top
  top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
  awk -v want=" $* " -v known=" build run rig test bench package long " '
    /^[ \t]*(#|$)/ { next }
    NF < 2 { print "packages.txt:" NR ": " $1 " has no purpose" > "/dev/stderr"; bad = 1; next }
    {
      hit = 0
      for (i = 2; i <= NF; i++) {
        if (!index(known, " " $i " ")) {
          print "packages.txt:" NR ": " $1 ": no purpose \"" $i "\"" > "/dev/stderr"; bad = 1
        }
        if (index(want, " " $i " ")) hit = 1
      }
      if (hit) print $1
    }
    END { exit bad }' "$top/packages.txt"
}

# horae_install_packages PURPOSE...: installs those of the PURPOSEs' packages that are missing.
horae_install_packages() {
  local list missing=() p
  list=$(horae_packages "$@") || return 1
  for p in $list; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}" >&2
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || { echo "error: need root or sudo to install ${missing[*]}" >&2; return 1; }
    sudo=(sudo)
  fi
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq &&
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# Sourced by the shell scripts: how many jobs a build or a run may take.
# $TEXTVEIL_JOBS, else the cores this process may use, at most 4 (the
# machine may be shared). lib/build-settings.js says the same for Node.
textveil_jobs() {
  if [[ "${TEXTVEIL_JOBS:-}" =~ ^[1-9][0-9]*$ ]]; then
    echo "$TEXTVEIL_JOBS"
  else
    local cores
    cores="$(nproc)"
    echo $((cores < 4 ? cores : 4))
  fi
}

# Sourced by the scripts that run in stages. stage NAME COMMAND... runs the command and notes
# how long it took; the table of stages is printed when the script ends, also when it fails.
_stage_names=()
_stage_seconds=()

stage_record() {
  _stage_names+=("$1")
  _stage_seconds+=("$2")
}

stage() {
  local name="$1" began=$SECONDS status=0
  shift
  echo "== $name"
  "$@" || status=$?
  stage_record "$name" $((SECONDS - began))
  return $status
}

stage_report() {
  local i
  echo "== stages (wall-clock seconds)"
  for i in "${!_stage_names[@]}"; do
    printf '  %-24s %6d\n' "${_stage_names[$i]}" "${_stage_seconds[$i]}"
  done
  printf '  %-24s %6d\n' "whole run" "$SECONDS"
}
trap stage_report EXIT

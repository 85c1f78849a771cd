# The run folder's entries, for every script and test that runs a program of ours in a folder of
# its own made from the build's run folder (a cluster task, a test, the reference frames).
# Sourced; bash only.

# The data the programs read, as the build assembles it.
run_folder_data_entries=(shaders textures models sounds camera.txt)
# What one run writes there: the program's log, the renderer's log and the F5 recording. Shared
# through a link, every run would truncate the others' copy.
run_folder_run_entries=(log.txt render_log.txt camera_recorded.txt)

# link_run_folder FROM TO: links every entry of the run folder FROM into the folder TO except the
# ones a run writes, so relative paths read as in FROM while each run keeps its own logs.
link_run_folder() {
  local entry own
  for entry in "$1"/*; do
    [ -e "$entry" ] || continue
    for own in "${run_folder_run_entries[@]}"; do
      [ "${entry##*/}" != "$own" ] || continue 2
    done
    ln -s "$entry" "$2/" || return 1
  done
}

#!/bin/sh
# The layers of src/: every #include "folder/file.h" of a source folder must
# point down (platform at the bottom, the door runtime above it, the
# programs on top) or be one of the few named links between programs.
# Tests beside a module (and their test_*.h fixtures) may also use the
# test harness.
#
# Usage: check_layers.sh SRC_DIR
# Prints every include that breaks the table and ends with exit code 1 when
# there is one.
set -u
src=${1:?usage: check_layers.sh SRC_DIR}

# Folder: what its files may include besides their own folder. A folder
# name allows all of it, folder/file.h that one header.
allowed() {
  programs="runtime platform"
  case $1 in
    platform) echo "" ;;
    runtime) echo "platform" ;;
    # The file finder reads the caller's access level from the user record.
    finder) echo "$programs users/user_record.h" ;;
    # The file viewer adds its results to the finder's mailbag.
    viewer) echo "$programs finder/mailbag.h" ;;
    # The message tool validates users by their record (and raises a level
    # through its locked writes) and edits fields with the user tool's field
    # line editor.
    messages) echo "$programs users/user_record.h users/user_file_writes.h users/field_editor.h" ;;
    # The file list editor edits descriptions with the same line editor.
    filelist) echo "$programs users/field_editor.h" ;;
    # The front door checks callers against their records and signs new ones
    # up, but never as a name that the menus, the area files or the message
    # tool grant something to; at log-on it tells a caller of his new mail
    # by the message door's own rules.
    node) echo "$programs users/user_record.h users/user_file_writes.h menu/menu_file.h menu/sub_sysop.h" \
               "finder/area_line.h finder/finder_config.h finder/member_list.h messages/message_areas.h" \
               "messages/settings.h messages/reader_areas.h" ;;
    # The sysop's board tool makes and checks the files every program reads.
    board) echo "$programs menu/menu_file.h menu/run_entry.h node/node_config.h finder messages/message_areas.h filelist/list_format.h users/user_record.h" ;;
    # The user tool's purge reports the lists that still name a removed user
    # and closes his name to sign-ups for a while.
    users) echo "$programs node/rights_lists.h node/node_config.h" ;;
    # The transfer door finds files with the finder's areas and access
    # decision and lists uploads in the list compiler's format.
    transfer) echo "$programs finder filelist/list_format.h" ;;
    menu | bulletins | converter | typer | launcher | datecheck) echo "$programs" ;;
    *) return 1 ;;
  esac
}

status=0
for dir in "$src"/*/; do
  folder=$(basename "$dir")
  if ! allow=$(allowed "$folder"); then
    echo "src/$folder: a folder the layer table does not know (tests/layers/check_layers.sh)"
    status=1
    continue
  fi
  for file in "$dir"*; do
    [ -f "$file" ] || continue
    name=$(basename "$file")
    extra=
    case $name in *_test.cpp | *_test.h | test_*.h) extra=harness ;; esac
    # Each quoted include with a folder: "folder/file.h".
    for inc in $(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([a-z_0-9]*\/[^"]*\)".*/\1/p' "$file"); do
      target=${inc%%/*}
      ok=no
      for a in "$folder" $allow $extra; do
        if [ "$a" = "$target" ] || [ "$a" = "$inc" ]; then ok=yes; fi
      done
      if [ $ok = no ]; then
        echo "src/$folder/$name: includes \"$inc\", which $folder may not use"
        status=1
      fi
    done
  done
done
exit $status

#!/usr/bin/env bash
# Checks that the source tree includes and links one way: no folder reaches a
# room above it. Usage: layout_test.sh <source folder>
set -u
cd "${1:-$(dirname "$0")/..}" || exit 2
status=0

# includes <folder> <rooms it must not include> [rooms it may include after all]
includes() {
  local folder=$1 above=$2 allowed=${3:-} hits
  hits=$(grep -rnE --include='*.h' --include='*.cpp' \
    "^[[:space:]]*#[[:space:]]*include[[:space:]]*[\"<](($above)/|\.\./)" "$folder")
  if [ -n "$allowed" ] && [ -n "$hits" ]; then
    hits=$(grep -vE "#[[:space:]]*include[[:space:]]*[\"<]($allowed)/" <<<"$hits")
  fi
  if [ -n "$hits" ]; then
    echo "$folder includes a room above it:"; echo "$hits"; status=1
  fi
}

# links <folder> <targets it must not link>
links() {
  local folder=$1 above=$2 hits
  hits=$(grep -rnwE --include=CMakeLists.txt "$above" "$folder")
  if [ -n "$hits" ]; then
    echo "$folder links a target above it:"; echo "$hits"; status=1
  fi
}

upper='engine|classi|app|ui|controls|poster'
upper_targets='mirelo_engine|mirelo_model|mirelo_loadsave|mirelo_ui|mirelo_controls|packUiBars|mirelo_app[A-Za-z_]*|mirelo_poster|MireloArt|MireloPosterMaker'

for folder in layers surface services filters imaging; do
  includes "$folder" "$upper"
  links "$folder" "$upper_targets"
done

# The model records sit below the engine and the loaders.
includes engine/model "$upper" 'engine/model'
links engine/model 'mirelo_engine|mirelo_loadsave|mirelo_ui|mirelo_controls|packUiBars|mirelo_app[A-Za-z_]*|mirelo_poster'

# The loaders reach the engine's model records only.
includes classi "$upper" 'engine/model|classi'
links classi 'mirelo_engine|mirelo_ui|mirelo_controls|packUiBars|mirelo_app[A-Za-z_]*|mirelo_poster'

# The window program's rooms: common < planner data < planner windows < panels,
# dialogs < window. Only the main window's own planner members (built with the
# window) and the window room include the window's headers.
includes app/common 'app/(window|panels|dialogs|planner)'
includes app/planner/data 'app' 'app/planner/data'
if grep -rnE --include='*.h' --include='*.cpp' '#[[:space:]]*include[[:space:]]*<Q' app/planner/data; then
  echo "app/planner/data uses Qt"; status=1
fi
for unit in app/planner/*.h app/planner/*.cpp; do
  case ${unit##*/} in PlanningAlarms.cpp|PlanningCommands.cpp|PlanningLogin.cpp|PlanningView.cpp) continue ;; esac
  includes "$unit" 'app/(window|panels|dialogs)'
done
includes app/panels 'app/(window|dialogs)'
includes app/dialogs 'app/(window|panels)'
for unit in app/*; do
  case ${unit##*/} in main.cpp|CMakeLists.txt|common|window|panels|dialogs|planner) ;;
  *) echo "app/ holds $unit at its top"; status=1 ;;
  esac
done

exit $status

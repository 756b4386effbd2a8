#!/usr/bin/env bash
# Marks some of the demo's recordings as the collector's own (their Status,
# which update files do not carry), so that the demo's Statistics window
# shows coverage and own recordings.
#   scripts/demo-own.sh LIBRARY-FOLDER
set -euo pipefail
dir=${1:?usage: scripts/demo-own.sh LIBRARY-FOLDER}
shopt -s nocaseglob nullglob
for lib in "$dir"/*.mdb; do
    case "${lib,,}" in */gvmodel.mdb) continue ;; esac
    sqlite3 "$lib" "INSERT INTO Status (Status) SELECT 'Own CD' WHERE NOT EXISTS
                        (SELECT 1 FROM Status WHERE Status = 'Own CD');
                    INSERT INTO Status (Status) SELECT 'Wanted' WHERE NOT EXISTS
                        (SELECT 1 FROM Status WHERE Status = 'Wanted');
                    UPDATE Recordings SET Status = 'Own CD'
                        WHERE Title IN ('Live at the Paradiso', 'Tivoli Nights');
                    UPDATE Recordings SET Status = 'Wanted' WHERE Title = 'Demos and Rarities';"
done
